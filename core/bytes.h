// Byte strings and the 1-based positions used to address a save image.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvanth {

using Byte = std::uint8_t;
using Bytes = std::vector<Byte>;
using ByteView = std::span<const Byte>;

// A 1-based position in a save image. Every position the editor stores or prints
// counts the first byte of the file as 1.
using Pos = int;

// The bytes of an ASCII or UTF-8 text, for searching.
[[nodiscard]] inline Bytes bytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// Uppercase hexadecimal, two digits a byte, no separators ("5B0D").
[[nodiscard]] std::string hexText(ByteView bytes);

}  // namespace korvanth
