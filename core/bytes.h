// Byte strings and the positions used to address a save image.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvanth {

using Byte = std::uint8_t;
using Bytes = std::vector<Byte>;
using ByteView = std::span<const Byte>;

// A position in a save image: the offset of a byte from the start of the file, the first
// byte being 0. Only what a person reads (the player's messages, the command's JSON)
// counts from 1.
using Pos = int;

// The bytes of an ASCII or UTF-8 text, for searching.
[[nodiscard]] inline Bytes bytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// Uppercase hexadecimal, two digits a byte, no separators ("5B0D").
[[nodiscard]] std::string hexText(ByteView bytes);

// Bytes of a file as one line of text a person can read: printable UTF-8 characters as they
// are; a backslash as \\; every other byte (NUL, control bytes, line breaks, bytes that are
// no UTF-8) as \xNN, and the invisible line and control characters beyond ASCII (U+0080 to
// U+009F, U+2028, U+2029) as \uNNNN.
[[nodiscard]] std::string escapedText(std::string_view bytes);

}  // namespace korvanth
