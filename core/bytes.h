// Byte strings and the positions used to address a save image.
#pragma once

#include <cstdint>
#include <span>
#include <string>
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

}  // namespace korvanth
