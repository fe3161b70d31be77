/*
 * Has Ruby dump values with Marshal.dump and checks that readMarshalTree reads them back as the
 * right tree. Ruby expressions go through rubyDumps, which gives one byte image for each, and
 * render turns the tree read from an image into short text to compare with the expected text.
 * Other tests ask the tree directly through MarshalRef, or feed it images built by hand: two dumps
 * in a row, broken ones and a very deep one. The last test checks isValidUtf8 by itself.
 */
#include "core/marshal_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;

// Classes the Ruby expressions below use, as the game's data has them.
constexpr const char* kRubyPrelude = R"RUBY(
class Item
  def initialize(**ivars) = ivars.each { |k, v| instance_variable_set(:"@#{k}", v) }
end
class Table
  def initialize(data) = @data = data
  def _dump(_level) = @data
end
class Named
  def initialize(text) = @text = text
  def _dump(_level) = @text
end
class Wrapped
  def initialize(value) = @value = value
  def marshal_dump = @value
end
Pair = Struct.new(:left, :right)
module Tag; end
class List < Array; end
)RUBY";

// Marshal.dump of each Ruby expression, from one Ruby process.
std::vector<Bytes> rubyDumps(const std::vector<std::string>& expressions)
{
    const fs::path folder = test::testFolder();
    const fs::path script = folder / "dumps.rb";
    {
        // The inner block closes the stream, and so flushes the script, before Ruby is started on
        // it.
        std::ofstream out(script);
        out << kRubyPrelude << "exprs = [\n";
        for (const auto& expression : expressions) {
            // Each expression becomes the body of its own lambda, so it may hold several
            // statements and its locals, such as the s many of them use, don't leak into the next.
            out << "  -> { " << expression << " },\n";
        }
        // Dumps are printed in the order of the expressions, one per line, as hex: raw dump bytes
        // could hold a line break and split a dump in two.
        out << "]\nexprs.each { |e| puts Marshal.dump(e.call).unpack1('H*') }\n";
    }
    // Ruby's error output joins run.out, so a script that fails shows its reason in the status
    // check below.
    const auto run = test::runCommand(std::string(KORVANTH_RUBY) + " '" + script.string() + "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    std::vector<Bytes> dumps;
    std::istringstream lines(run.out);
    for (std::string hex; std::getline(lines, hex);) {
        Bytes bytes;
        // Two hex digits make one byte: a dump starts with the line text 0408, read as 0x04 and
        // 0x08.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
            bytes.push_back(static_cast<Byte>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        }
        dumps.push_back(std::move(bytes));
    }
    EXPECT_EQ(dumps.size(), expressions.size());
    // Callers index the result by expression. After a failed run the missing dumps become empty
    // images, which the reader refuses, instead of an access past the end.
    dumps.resize(expressions.size());
    return dumps;
}

// Bytes are copied as they are, with no check of their encoding, so a GBK String can stand in the
// expected text byte for byte.
std::string textOf(ByteView bytes)
{
    return {bytes.begin(), bytes.end()};
}

// The tree as text: 1, 1.5f, "text" (a UTF-8 String), b"text" (any other), :sym, [..],
// {k=>v}, Class(@ivar=..), <type Class> for an opaque value, ... for a value inside itself.
void render(MarshalRef ref, std::string& out, std::set<Pos>& open)
{
    const MarshalNode* node = ref.node();
    if (!node) {
        out += "?";
        return;
    }
    // The set holds the positions of the values now being rendered, from the root down to here.
    // For a = [1]; a << a the second element is a link to the Array still open, which gives [1,
    // ...] instead of endless recursion.
    if (open.contains(node->at)) {
        out += "...";
        return;
    }
    open.insert(node->at);
    const auto list = [&](const char* left, const char* between, const char* right) {
        out += left;
        for (std::size_t i = 0; i < ref.size(); ++i) {
            // A Hash's children alternate key and value, so => goes before the odd ones and a
            // comma before the even ones: children 3, nil, 4, 8 give {3=>nil, 4=>8}. An Array
            // passes a comma as its separator and takes the comma at every index.
            out += i == 0 ? "" : (between[0] == '=' && i % 2 == 1 ? between : ", ");
            render(ref[i], out, open);
        }
        out += right;
    };
    switch (node->kind) {
    case ValueKind::Nil: out += "nil"; break;
    case ValueKind::True: out += "true"; break;
    case ValueKind::False: out += "false"; break;
    case ValueKind::Integer:
        // An Integer beyond int64 shows only its sign and the number of magnitude bytes. 2**63
        // gives +big8; 2**100 needs 13 bytes, but Marshal counts a Bignum in 16-bit units, so it
        // gives +big14.
        out += node->fitsInt64 ? std::to_string(node->integer)
                               : std::string(node->negative ? "-" : "+") + "big" + std::to_string(ref.bytes().size());
        break;
    // The digits are shown as Ruby wrote them, not reformatted, so -0.0 stays -0f and infinity is
    // inff.
    case ValueKind::Float: out += textOf(ref.bytes()) + "f"; break;
    case ValueKind::String:
        // Without a UTF-8 view the raw bytes are shown: a binary 'abc' becomes b"abc", while a
        // US-ASCII one still counts as text.
        out += ref.utf8() ? "\"" + std::string(*ref.utf8()) + "\"" : "b\"" + textOf(ref.bytes()) + "\"";
        break;
    case ValueKind::Symbol: out += ":" + textOf(ref.bytes()); break;
    case ValueKind::Array: list("[", ",", "]"); break;
    case ValueKind::Hash: list("{", "=>", "}"); break;
    case ValueKind::Object:
        out += std::string(ref.className()) + "(";
        for (std::size_t i = 0; i < ref.ivars().size(); ++i) {
            const std::string name = textOf(ref.ivars()[i].name);
            out += (i == 0 ? "" : ", ") + name + "=";
            // The name comes from the list of instance variables but the value from a lookup by
            // that name, so both ways in are exercised.
            render(ref.ivar(name), out, open);
        }
        out += ")";
        break;
    case ValueKind::Opaque:
        // The type byte from the dump tells opaque values apart. A Regexp and an unresolved link
        // have no class name and show as </> and <@>.
        out += "<" + std::string(1, static_cast<char>(node->type));
        out += ref.className().empty() ? ">" : " " + std::string(ref.className()) + ">";
        break;
    }
    // Closed again on the way out, so a value that is merely repeated, as in [s, s], is rendered
    // in full both times.
    open.erase(node->at);
}

// Renders each dump of the image with its own set of open values and puts " | " between them.
std::string render(const MarshalTree& tree)
{
    std::string out;
    for (std::size_t d = 0; d < tree.dumpCount(); ++d) {
        std::set<Pos> open;
        out += d == 0 ? "" : " | ";
        render(tree.root(d), out, open);
    }
    return out;
}

// A Ruby expression and the text render must give for its dump.
struct Case {
    std::string ruby;
    std::string tree;
};

TEST(MarshalValue, ReadsWhatRubyDumps)
{
    // The integers sit at the edges of Marshal's forms: 122 and -123 are the last to fit in one
    // byte, 255 and 256 or 65,535 and 65,536 differ in byte count, and 2**30 is the first positive
    // one written as a Bignum.
    const std::vector<Case> cases = {
        // immediates and integers in every form
        {"nil", "nil"},
        {"true", "true"},
        {"false", "false"},
        {"[0, 1, 122, 123, 255, 256, 65_535, 65_536, 2**30 - 1]",
         "[0, 1, 122, 123, 255, 256, 65535, 65536, 1073741823]"},
        {"[-1, -123, -124, -256, -257, -(2**30)]", "[-1, -123, -124, -256, -257, -1073741824]"},
        // Bignums: the value where it fits int64, else sign and magnitude
        {"[2**30, 2**62, 2**63 - 1, -(2**63)]",
         "[1073741824, 4611686018427387904, 9223372036854775807, "
         "-9223372036854775808]"},
        {"[2**63, -(2**63) - 1, 2**100]", "[+big8, -big8, +big14]"},
        {"[1.5, -0.0, 1e100, Float::INFINITY, -Float::INFINITY]", "[1.5f, -0f, 1e100f, inff, -inff]"},
        // Strings by encoding
        {"['关羽'.dup, 'abc'.dup, ''.dup]", "[\"关羽\", \"abc\", \"\"]"},
        {"['abc'.b, 'abc'.encode('US-ASCII'), \"\\xFF\".dup.force_encoding('UTF-8')]",
         "[b\"abc\", \"abc\", b\"\xFF\"]"},
        {"['关'.encode('GBK'), '𠮷'.dup]", "[b\"\xB9\xD8\", \"𠮷\"]"},
        // Symbols and their links, Hashes with any keys, a Hash with a default
        {"[:name, :name, :'名字']", "[:name, :name, :名字]"},
        {"{ a: 1, 'b' => [2], 3 => nil }", "{:a=>1, \"b\"=>[2], 3=>nil}"},
        {"h = Hash.new(7); h[1] = 2; h", "{1=>2}"},
        // Objects: class name and instance variables in order, nested values inside
        {"Item.new(id: 3, name: '火计'.dup, note: ''.dup, tags: [Item.new(code: 1)])",
         "Item(@id=3, @name=\"火计\", @note=\"\", @tags=[Item(@code=1)])"},
        // Links: a repeated object, a value that holds itself
        {"s = '刘备'.dup; [s, s, Item.new(a: s)]", "[\"刘备\", \"刘备\", Item(@a=\"刘备\")]"},
        {"a = [1]; a << a; a", "[1, ...]"},
        // Opaque: user-defined dumps (also with an encoding), user-marshalled values,
        // Struct, Regexp, Class, Module, extended and user-class values
        {"[Table.new(\"\\x01\\x02\".b), Named.new('名'.dup), Wrapped.new([1, 2])]",
         "[<u Table>, <u Named>, <U Wrapped>]"},
        {"[Pair.new(1, 2), /ab+c/i, String, Kernel]", "[<S Pair>, </>, <c String>, <m Kernel>]"},
        {"[Object.new.extend(Tag), List.new([1])]", "[<e Tag>, <C List>]"},
        // A link into an opaque value stays opaque; values after it are read as before
        {"s = 'x'.dup; [Pair.new(s, 1), s, 5]", "[<S Pair>, <@>, 5]"},
        {"t = Table.new('x'.b); [t, t, Item.new(t: t, n: 1)]", "[<u Table>, <u Table>, Item(@t=<u Table>, @n=1)]"},
    };
    std::vector<std::string> expressions;
    for (const auto& c : cases) {
        expressions.push_back(c.ruby);
    }
    // One Ruby process serves the whole table; dumps[i] belongs to cases[i].
    const auto dumps = rubyDumps(expressions);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].ruby);
        const auto tree = readMarshalTree(dumps[i]);
        ASSERT_TRUE(tree.ok()) << tree.failure().detail;
        EXPECT_EQ(render(*tree), cases[i].tree);
    }
}

TEST(MarshalValue, AccessorsForDatabaseEntries)
{
    const auto dumps = rubyDumps({
        "s = '关羽'.dup; [nil, Item.new(id: 1, name: s, etype_id: 300, t: Table.new('q'.b)), "
        "Item.new(id: 2, name: s, f: 2.5, h: { 'k' => 9, 4 => 8 })]",
    });
    const auto tree = readMarshalTree(dumps[0]);
    ASSERT_TRUE(tree.ok());
    const MarshalRef root = tree->root();
    ASSERT_EQ(root.size(), 3u);
    EXPECT_TRUE(root[0].isNil());
    EXPECT_EQ(root[1].className(), "Item");
    EXPECT_EQ(root[1].ivar("@id").integer(), 1);
    // 300 is past the one-byte integer form, unlike the ids.
    EXPECT_EQ(root[1].ivar("@etype_id").integer(), 300);
    EXPECT_EQ(root[1].ivar("@name").utf8(), "关羽");
    // The link resolves to the very String the first entry holds.
    EXPECT_EQ(root[2].ivar("@name").at(), root[1].ivar("@name").at());
    EXPECT_EQ(root[2].ivar("@name").utf8(), "关羽");
    EXPECT_EQ(root[2].ivar("@f").number(), 2.5);
    EXPECT_EQ(root[2].ivar("@h").valueFor("k").integer(), 9);
    // Keys match by type as well as value: 'k' is found as text, 4 as an Integer in the same Hash.
    EXPECT_EQ(root[2].ivar("@h").valueFor(std::int64_t{4}).integer(), 8);
    EXPECT_EQ(root[1].ivar("@t").kind(), ValueKind::Opaque);
    // Missing values chain to nothing instead of failing.
    EXPECT_FALSE(root[3].exists());
    EXPECT_FALSE(root[1].ivar("@missing").ivar("@deeper").integer());
    EXPECT_FALSE(root[1].ivar("@id").utf8());
    EXPECT_FALSE(root[1].ivar("@name").integer());
    // nil has no instance variables, so the lookup gives a reference without a node.
    EXPECT_EQ(root[0].ivar("@id").node(), nullptr);
}

TEST(MarshalValue, FloatsAsRubyWritesThem)
{
    const auto dumps = rubyDumps({"[0.1, -2.5e-300, Float::NAN, 1.0/3]"});
    const auto tree = readMarshalTree(dumps[0]);
    ASSERT_TRUE(tree.ok());
    EXPECT_EQ(tree->root()[0].number(), 0.1);
    EXPECT_EQ(tree->root()[1].number(), -2.5e-300);
    // NaN equals nothing, itself included, so it can't be compared with EXPECT_EQ. A missing
    // number becomes 0 and fails the check.
    EXPECT_TRUE(std::isnan(tree->root()[2].number().value_or(0)));
    EXPECT_EQ(tree->root()[3].number(), 1.0 / 3);
}

TEST(MarshalValue, EveryDumpOfAnImage)
{
    const auto dumps = rubyDumps({"{ header: 1 }", "['body'.dup]"});
    Bytes image = dumps[0];
    // Each dump keeps its own two version bytes, so the second one starts with 04 08 in the middle
    // of the image.
    image.insert(image.end(), dumps[1].begin(), dumps[1].end());
    const auto tree = readMarshalTree(image);
    ASSERT_TRUE(tree.ok());
    EXPECT_EQ(render(*tree), "{:header=>1} | [\"body\"]");
}

TEST(MarshalValue, BrokenDumpsFailWithTheirPosition)
{
    // This dump is 22 bytes long and ends with the colon at 17, the length of sym at 18 and its
    // three letters.
    const auto dumps = rubyDumps({"[1, 'abc'.dup, :sym]"});
    const Bytes& good = dumps[0];
    struct Broken {
        const char* what;
        Bytes bytes;
        std::int64_t position;
    };
    // Positions count from 0 and name the value that can't be honoured, not the end of the data.
    // Without its last three bytes the good dump ends at 18, the length that promises three
    // letters. In the last case the count begins at 3: 0x02 says two bytes follow, and they ask
    // for 65,535 elements where none are left.
    const std::vector<Broken> cases = {
        {"empty", {}, 0},
        {"truncated", Bytes(good.begin(), good.end() - 3),
         static_cast<std::int64_t>(good.size()) - 4},  // :sym's length
        {"wrong version", Bytes{0x04, 0x07, '0'}, 0},
        {"unknown type", Bytes{0x04, 0x08, 'Z'}, 2},
        {"a count past the end", Bytes{0x04, 0x08, '[', 0x02, 0xFF, 0xFF}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto tree = readMarshalTree(c.bytes);
        ASSERT_FALSE(tree.ok());
        EXPECT_EQ(tree.failure().kind, FailureKind::MarshalBroken);
        EXPECT_EQ(tree.failure().position, c.position);
        EXPECT_FALSE(tree.failure().detail.empty());
    }
}

TEST(MarshalValue, DeepNestingNeedsNoStack)
{
    // Nested a few thousand levels: the reader keeps its own stack, as the walker does.
    Bytes image{0x04, 0x08};
    constexpr int kDepth = 5000;
    for (int i = 0; i < kDepth; ++i) {
        // Marshal writes a small positive integer plus 5, so 0x06 is a count of one: each level is
        // an Array holding just the next.
        image.insert(image.end(), {'[', 0x06});
    }
    // The innermost value, nil.
    image.push_back('0');
    const auto tree = readMarshalTree(image);
    ASSERT_TRUE(tree.ok());
    MarshalRef ref = tree->root();
    // Walked down in a loop, since render calls itself once per level.
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_EQ(ref.size(), 1u);
        ref = ref[0];
    }
    EXPECT_TRUE(ref.isNil());
}

TEST(MarshalValue, Utf8Validity)
{
    // Each invalid entry breaks a different rule. C0 AF would decode to 2F, which has a one-byte
    // form; ED A0 80 to U+D800; F4 90 80 80 to U+110000, one past the last code point. E5 85 is 关
    // without its third byte.
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"abc", true},
        {"关羽", true},
        {"\xF0\xA0\xAE\xB7", true},  // 𠮷, four bytes
        {"\xFF", false},
        {"\xE5\x85", false},          // cut short
        {"\xC0\xAF", false},          // overlong '/'
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\x85", false},              // a continuation byte alone
    };
    for (const auto& c : cases) {
        const ByteView bytes(reinterpret_cast<const Byte*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(isValidUtf8(bytes), c.valid) << c.bytes;
    }
}

}  // namespace
}  // namespace korvanth
