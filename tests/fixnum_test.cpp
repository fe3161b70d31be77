#include "core/fixnum.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace korvanth {
namespace {

struct DecodeCase {
    Bytes body;
    std::int64_t value;
    int length;
};

TEST(Fixnum, DecodesEveryForm)
{
    const DecodeCase cases[] = {
        {{0x00}, 0, 1},
        {{0x06}, 1, 1},
        {{0x7F}, 122, 1},
        {{0x7B}, 118, 1},
        {{0x01, 0xFF}, 255, 2},
        {{0x01, 0x7B}, 123, 2},
        {{0x02, 0x2C, 0x01}, 300, 3},
        {{0x03, 0x3F, 0x42, 0x0F}, 999999, 4},
        {{0x03, 0x64, 0x00, 0x00}, 100, 4},  // a small value in the long form
        {{0x03, 0xFF, 0xFF, 0xFF}, 16777215, 4},
        {{0x04, 0xFF, 0xFF, 0xFF, 0x3F}, 1073741823, 5},
        {{0xFA}, -1, 1},
        {{0x80}, -123, 1},
        {{0xFF, 0x84}, -124, 2},
        {{0xFE, 0xD4, 0xFE}, -300, 3},
        {{0xFC, 0x00, 0x00, 0x00, 0xC0}, -1073741824, 5},
        {{0x06, 0x99, 0x99}, 1, 1},  // bytes after the body are not part of it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hexText(c.body));
        EXPECT_EQ(decodeFixnum(c.body), (Fixnum{c.value, c.length}));
    }
}

TEST(Fixnum, RefusesBodiesThatRunPastTheEnd)
{
    const Bytes cases[] = {{}, {0x01}, {0x02, 0x2C}, {0x03, 0x00, 0x00}, {0xFE, 0x00}, {0x04, 1, 2, 3}};
    for (const auto& body : cases) {
        EXPECT_FALSE(decodeFixnum(body)) << hexText(body);
    }
}

TEST(Fixnum, EveryOneByteBodyDecodesAsRubyReadsIt)
{
    // Ruby reads a first byte c (signed) as: 0 -> 0; 5 < c -> c - 5; c < -4 -> c + 5;
    // 1..4 and -4..-1 announce that many value bytes.
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<std::int8_t>(b);
        const Bytes body{static_cast<Byte>(b), 0, 0, 0, 0};
        const auto decoded = decodeFixnum(body);
        ASSERT_TRUE(decoded);
        if (c >= -4 && c <= 4 && c != 0) {
            EXPECT_EQ(decoded->length, (c > 0 ? c : -c) + 1) << b;
        } else {
            EXPECT_EQ(decoded->length, 1) << b;
            EXPECT_EQ(decoded->value, c == 0 ? 0 : (c > 0 ? c - 5 : c + 5)) << b;
        }
    }
}

TEST(Fixnum, EncodesTheFormsRubyWrites)
{
    // Ruby is the reference: its own Marshal.dump of each value, less the header and type byte.
    const std::vector<std::int64_t> values = {0,     1,     122,    123,      255,      256,        300,
                                              65535, 65536, 999999, 16777215, 16777216, 1073741823, -1,
                                              -123,  -124,  -256,   -257,     -65536,   -65537,     -1073741824};
    std::string list;
    for (const auto v : values) {
        list += (list.empty() ? "" : ",") + std::to_string(v);
    }
    const auto ruby = test::runCommand(std::string(KORVANTH_RUBY) + " -e 'puts [" + list +
                                       "].map { |v| Marshal.dump(v).bytes.drop(3).map { |b| \"%02X\" % b }.join }'");
    ASSERT_EQ(ruby.status, 0);
    std::istringstream lines(ruby.out);
    for (const auto v : values) {
        std::string expected;
        std::getline(lines, expected);
        const Bytes body = encodeFixnum(v);
        EXPECT_EQ(hexText(body), expected) << v;
        EXPECT_EQ(decodeFixnum(body), (Fixnum{v, static_cast<int>(body.size())})) << v;
    }
}

TEST(Fixnum, ThreeByteFormKeepsTheLow24Bits)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "03000000"},      {100, "03640000"},      {256, "03000100"},
        {999999, "033F420F"}, {16777215, "03FFFFFF"}, {16777216, "03000000"},
    };
    for (const auto& [value, hex] : cases) {
        EXPECT_EQ(hexText(encodeThreeByteFixnum(value)), hex) << value;
    }
}

}  // namespace
}  // namespace korvanth
