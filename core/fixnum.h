// Marshal integers. In a dump an integer is the type byte 'i' (0x69) and a body;
// the editor meets bodies at known places and reads or replaces only them.
//
//   00            0
//   06..7F        1..122          (byte - 5)
//   80..FA        -123..-1        (byte - 256 + 5)
//   01..04 + n    n value bytes, little-endian, positive
//   FF..FC + n    n value bytes, little-endian, negative (two's complement)
#pragma once

#include <cstdint>
#include <optional>

#include "core/bytes.h"
#include "core/marshal_types.h"
#include "core/save_image.h"

namespace korvanth {

struct Fixnum {
    std::int64_t value = 0;
    int length = 0;  // bytes of the body

    friend bool operator==(const Fixnum&, const Fixnum&) = default;
};

// Decodes the body that starts at body[0], exactly as Ruby reads it; nullopt when the
// body runs past the end of the bytes given.
[[nodiscard]] constexpr std::optional<Fixnum> decodeFixnum(ByteView body) noexcept
{
    if (body.empty()) {
        return std::nullopt;
    }
    const auto c = static_cast<std::int8_t>(body[0]);
    if (c == 0) {
        return Fixnum{0, 1};
    }
    if (c > 4) {
        return Fixnum{c - 5, 1};
    }
    if (c < -4) {
        return Fixnum{c + 5, 1};
    }
    const int n = c > 0 ? c : -c;
    if (body.size() < static_cast<std::size_t>(n) + 1) {
        return std::nullopt;
    }
    std::uint64_t bits = c > 0 ? 0 : ~std::uint64_t{0};
    for (int i = 0; i < n; ++i) {
        bits &= ~(std::uint64_t{0xFF} << (8 * i));
        bits |= std::uint64_t{body[static_cast<std::size_t>(i) + 1]} << (8 * i);
    }
    return Fixnum{static_cast<std::int64_t>(bits), n + 1};
}

// The integer body that starts at pos in the image (at most five bytes long).
[[nodiscard]] inline std::optional<Fixnum> decodeFixnumAt(const SaveImage& image, Pos pos) noexcept
{
    return decodeFixnum(image.sliceAt(pos, 5));
}

// The integers Ruby writes as a Fixnum: those of the four-byte form. A larger one is a
// Bignum, which the editor never writes.
inline constexpr std::int64_t kFixnumMin = -(std::int64_t{1} << 31);
inline constexpr std::int64_t kFixnumMax = (std::int64_t{1} << 31) - 1;

// The body Ruby itself writes for v (its shortest form). v must fit the four-byte
// form: kFixnumMin <= v <= kFixnumMax.
[[nodiscard]] Bytes encodeFixnum(std::int64_t v);

// How many bytes that body takes: encodeFixnum(v).size(), without making it.
[[nodiscard]] constexpr int fixnumBodyLength(std::int64_t v) noexcept
{
    if (v == 0 || (v > 0 && v < 123) || (v < 0 && v > -124)) {
        return 1;
    }
    for (int i = 1; i <= 4; ++i) {
        v >>= 8;  // arithmetic shift: negatives run towards -1
        if (v == 0 || v == -1) {
            return i + 1;
        }
    }
    return 5;
}

// Appends the integer v, its type byte and Ruby's own body, to bytes.
void appendTaggedFixnum(Bytes& bytes, std::int64_t v);

// The count and elements of an array of integers, as Ruby writes them.
[[nodiscard]] Bytes encodeIntegerArray(const std::vector<std::int64_t>& values);

// The two-byte form 02 lo hi of a value 0..65535, the form the editor gives equipment ids
// above 122 and weapon ids.
[[nodiscard]] Bytes encodeTwoByteFixnum(std::uint16_t v);

// The three-byte form 03 L M H of v's low 24 bits, the form the editor gives gold and
// the training value.
[[nodiscard]] Bytes encodeThreeByteFixnum(std::int64_t v);

}  // namespace korvanth
