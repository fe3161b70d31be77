/*
 * Produces integer bodies in three ways: the shortest form, and two fixed-width forms whose length
 * byte is set whatever the value. The shortest form underlies the rest: tagging puts a type byte
 * before it, and an array is its untagged count followed by tagged elements.
 */
#include "core/fixnum.h"

#include <cassert>

namespace korvanth {

Bytes encodeFixnum(std::int64_t v)
{
    assert(v >= kFixnumMin && v <= kFixnumMax);
    if (v == 0) {
        return {0x00};
    }
    if (v > 0 && v < 123) {
        return {static_cast<Byte>(v + 5)};
    }
    if (v < 0 && v > -124) {
        return {static_cast<Byte>((v - 5) & 0xFF)};
    }
    // The lead byte waits until the loop knows the length. It stops once only sign bits remain:
    // 300 gives 02 2C 01, and -129 gives FF 7F.
    Bytes body{0x00};
    std::int64_t x = v;
    for (int i = 1; i <= 4; ++i) {
        body.push_back(static_cast<Byte>(x & 0xFF));
        x >>= 8;  // arithmetic shift: negatives run towards -1
        if (x == 0) {
            body[0] = static_cast<Byte>(i);
            break;
        }
        if (x == -1) {
            body[0] = static_cast<Byte>(-i);
            break;
        }
    }
    return body;
}

void appendTaggedFixnum(Bytes& bytes, std::int64_t v)
{
    bytes.push_back(typeByte(MarshalType::Fixnum));
    const Bytes body = encodeFixnum(v);
    bytes.insert(bytes.end(), body.begin(), body.end());
}

Bytes encodeIntegerArray(const std::vector<std::int64_t>& values)
{
    Bytes bytes = encodeFixnum(static_cast<std::int64_t>(values.size()));
    for (const auto value : values) {
        appendTaggedFixnum(bytes, value);
    }
    return bytes;
}

Bytes encodeTwoByteFixnum(std::uint16_t v)
{
    return {0x02, static_cast<Byte>(v & 0xFF), static_cast<Byte>(v >> 8)};
}

Bytes encodeThreeByteFixnum(std::int64_t v)
{
    const auto u = static_cast<std::uint64_t>(v);
    return {0x03, static_cast<Byte>(u & 0xFF), static_cast<Byte>((u >> 8) & 0xFF), static_cast<Byte>((u >> 16) & 0xFF)};
}

}  // namespace korvanth
