#include "core/fixnum.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

// Ruby's output, one line a value, of a script run with ruby -e.
std::vector<std::string> rubyLines(const std::string& script)
{
    const auto ruby = test::runCommand(std::string(KORVANTH_RUBY) + " -e '" + script + "'");
    EXPECT_EQ(ruby.status, 0) << script;
    std::vector<std::string> lines;
    std::istringstream in(ruby.out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(Fixnum, ReadsEveryFirstByteAsRubyDoes)
{
    // Every first byte, followed by value bytes enough for the longest form: Ruby's loader
    // says which value it reads and how many bytes of the body it takes.
    const auto ruby = rubyLines(R"(require "stringio"; 256.times { |b| )"
                                R"(io = StringIO.new("\x04\bi" + [b, 0x12, 0xB4, 0x56, 0xF8].pack("C*")); )"
                                R"(v = Marshal.load(io); puts "#{v} #{io.pos - 3}" })");
    ASSERT_EQ(ruby.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        const Bytes body{static_cast<Byte>(b), 0x12, 0xB4, 0x56, 0xF8};
        const auto decoded = decodeFixnum(body);
        ASSERT_TRUE(decoded) << b;
        EXPECT_EQ(std::to_string(decoded->value) + " " + std::to_string(decoded->length), ruby[b]) << b;
    }
}

TEST(Fixnum, WritesAndReadsWhatRubyDumpsAcrossTheFormsEdges)
{
    // Every one-byte value and both sides of every edge between the forms: Ruby's own
    // Marshal.dump of each, less the header and type byte, must be exactly our body, and
    // our reading of it the value.
    std::vector<std::int64_t> values{300, 999999, -300};
    for (std::int64_t v = -130; v <= 130; ++v) {
        values.push_back(v);
    }
    for (int bits = 8; bits <= 24; bits += 8) {
        for (const std::int64_t edge : {std::int64_t{1} << bits, -(std::int64_t{1} << bits)}) {
            values.insert(values.end(), {edge - 1, edge, edge + 1});
        }
    }
    values.insert(values.end(), {(1 << 30) - 2, (1 << 30) - 1, -(1 << 30), -(1 << 30) + 1});
    std::string list;
    for (const auto v : values) {
        list += (list.empty() ? "" : ",") + std::to_string(v);
    }
    const auto ruby =
        rubyLines("puts [" + list + R"(].map { |v| Marshal.dump(v).bytes.drop(3).map { |b| "%02X" % b }.join })");
    ASSERT_EQ(ruby.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::int64_t v = values[i];
        const Bytes body = encodeFixnum(v);
        EXPECT_EQ(hexText(body), ruby[i]) << v;
        EXPECT_EQ(decodeFixnum(body), (Fixnum{v, static_cast<int>(body.size())})) << v;
        EXPECT_EQ(fixnumBodyLength(v), static_cast<int>(body.size())) << v;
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
