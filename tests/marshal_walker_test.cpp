/*
 * Checks walkMarshal and checkMarshalStructure against expectations written by hand and against
 * Ruby's own loader. Small builders assemble images byte by byte, visitors turn a walk into text
 * lines or counts, and the tests compare verdict, fault, position and event order. Images that
 * Ruby judges too are written to numbered files and read by one Ruby process, whose answers come
 * back in the same order, so tests pair verdicts with images by index alone. The last test mutates
 * dumps that Ruby wrote and lets the two part only for the reasons that outcome() names. Expected
 * positions are byte offsets from 0 over the whole image, headers of earlier dumps included.
 */
#include "core/marshal_walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string_view>

#include "support/fixtures.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;

// --- dumps written by hand ---------------------------------------------------------

// A piece of a hand-written dump: one byte, the bytes of a text, or bytes built already.
struct Piece {
    // The constructors below are implicit on purpose, so that one braced list can mix type
    // characters, numbers, texts and the results of sym() or str().
    Bytes bytes;
    // Takes characters as well as numbers, since a char promotes to int. A plain 0 lands here too:
    // int is an exact match, while the pointer constructor would need a conversion. The cast keeps
    // the low eight bits, so 0xFA stays the byte FA.
    Piece(int byte) : bytes{static_cast<Byte>(byte)} {}  // NOLINT(google-explicit-constructor)
    // A pointer carries no length, so a text ends at its first zero byte. Zero bytes inside a dump
    // are therefore written as separate number pieces.
    Piece(const char* text) : bytes(bytesOf(text)) {}    // NOLINT(google-explicit-constructor)
    Piece(Bytes built) : bytes(std::move(built)) {}      // NOLINT(google-explicit-constructor)
};

// Joins pieces without a version header. Use it for values that are nested in a larger dump;
// dump() is for whole images, because a header in the middle of a value would be read as content.
Bytes raw(std::initializer_list<Piece> pieces)
{
    Bytes out;
    for (const auto& piece : pieces) {
        out.insert(out.end(), piece.bytes.begin(), piece.bytes.end());
    }
    return out;
}

// One dump: the version bytes 04 08, then the pieces.
Bytes dump(std::initializer_list<Piece> pieces)
{
    Bytes out{0x04, 0x08};
    const Bytes body = raw(pieces);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Puts one image behind another, as when a save holds several dumps. Offsets run on: dump({'0'})
// has 3 bytes, so the header of a dump appended to it is at position 3.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The one-byte integer body of 0 <= v <= 122.
int n(int v)
{
    // Marshal keeps the leading bytes 1 to 4 for the number of bytes that follow, so small
    // positive values are shifted by 5: 1 becomes 6 and 122 becomes 127. A value of 123 would give
    // 128, which reads back as -123, hence the upper bound.
    return v == 0 ? 0 : v + 5;
}

// Lays out a type byte, a length and the bytes: counted('"', "abc") gives 22 08 61 62 63. The
// length goes through n(), so the text may have 122 bytes at most.
Bytes counted(char type, std::string_view text)
{
    return raw({type, n(static_cast<int>(text.size())), Bytes(text.begin(), text.end())});
}

// Defines a new symbol, which takes the next symbol number of its dump, counted from 0. A later
// ';' with that number stands for the same symbol, so adding a sym() to a sample shifts the links
// after it.
Bytes sym(std::string_view text)
{
    return counted(':', text);
}
Bytes str(std::string_view text)
{
    return counted('"', text);
}
// Marshal stores a Float as decimal text, which is why the number is passed as a string and may
// also be "nan" or "-inf".
Bytes flo(std::string_view text)
{
    return counted('f', text);
}
// Two bytes for every v from 0 to 122; the longer integer forms are spelled out byte by byte where
// a sample needs them.
Bytes fix(int v)
{
    return {'i', static_cast<Byte>(n(v))};
}

// --- Ruby as the referee -----------------------------------------------------------

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text) {
        // The shell knows no escape inside single quotes, so a quote closes the string, adds an
        // escaped quote and opens it again: a'b becomes 'a'\''b'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Runs tests/fixtures/marshal_referee.rb. Ruby runs under a memory cap, so a count
// that claims billions fails there quickly too.
std::string referee(const std::string& args)
{
    // ulimit counts in KiB, so the cap is 4 GiB, and it holds for the Ruby process started after
    // it in the same shell. args goes into the command as it is; callers have to pass paths
    // through quoted() themselves.
    const auto run = test::runCommand("ulimit -v 4194304; " + quoted(KORVANTH_RUBY) + " " +
                                      quoted(std::string(KORVANTH_FIXTURES_DIR) + "/marshal_referee.rb") + " " + args);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string. After a failure the caller still gets the output, and the test is already marked as
    // failed.
    EXPECT_EQ(run.status, 0) << run.out;
    return run.out;
}

// The defaults describe a rejection that is not semantic, which is what an image without an answer
// gets when rubyVerdicts pads its result.
struct RubyVerdict {
    bool accepts = false;
    bool semantic = false;  // rejects well-formed bytes (a class that does not fit, an encoding)
    // Ruby's whole line, for failure messages and for tests that look for an exception name in it.
    std::string text;
};

// Ruby's verdict on each image, from one Ruby process.
std::vector<RubyVerdict> rubyVerdicts(const std::vector<Bytes>& images)
{
    const fs::path folder = test::testFolder();
    const fs::path listFile = folder / "list.txt";
    {
        // The block around the stream closes list.txt before Ruby starts. Without it the last
        // paths could still sit in the buffer and Ruby would judge fewer images.
        std::ofstream list(listFile);
        for (std::size_t i = 0; i < images.size(); ++i) {
            // Files are named by index and listed in the order of the images; the answers are
            // matched to the images by that order alone.
            const fs::path file = folder / (std::to_string(i) + ".sav");
            test::writeBytes(file, images[i]);
            list << file.string() << '\n';
        }
    }
    std::vector<RubyVerdict> verdicts;
    std::istringstream lines(referee("judge " + quoted(listFile.string())));
    for (std::string line; std::getline(lines, line);) {
        // Only the exact line "accept" counts as acceptance, so stray output from Ruby turns into
        // a rejection. It would also add a line, which the size check below notices.
        verdicts.push_back({line == "accept", line.starts_with("reject semantics"), line});
    }
    EXPECT_EQ(verdicts.size(), images.size());
    // Callers index the result by image, so its size has to match even when Ruby answered too few
    // or too many lines. Missing answers become plain rejections, which keeps the index in range.
    verdicts.resize(images.size());
    return verdicts;
}

// --- visitors ----------------------------------------------------------------------

std::string printable(ByteView bytes)
{
    // Keeps 0x20 to 0x7E as they are and writes other bytes as \xHH, so the expected traces stay
    // plain ASCII. A backslash is kept too, so the text is meant for comparing and reading and not
    // for turning back into bytes.
    std::string out;
    for (const Byte b : bytes) {
        if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
        } else {
            // Room for the backslash, the x, two digits and the closing zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

// Every event as a line of text.
class Trace : public MarshalVisitor {
public:
    // One line per event in the order of the calls. The tests compare the whole vector, and
    // eventKind() tells the kind of an event from the start of its line, so a change of wording
    // here has to be made there as well.
    std::vector<std::string> lines;

    void beginDump(Pos at) override { lines.push_back("dump at " + std::to_string(at)); }
    void endDump(Pos end) override { lines.push_back("end dump at " + std::to_string(end)); }
    void value(const MarshalValue& v) override { lines.push_back(describe(v)); }
    void begin(const MarshalValue& v) override { lines.push_back("begin " + describe(v)); }
    // Gives the type alone, as in "end [", because the matching begin line already has the
    // position and the count.
    void end(const MarshalValue& v) override { lines.push_back("end " + std::string(1, static_cast<char>(v.type))); }
    void beginIvars(std::int64_t count) override { lines.push_back("ivars " + std::to_string(count)); }
    void fieldName(const MarshalValue& s) override { lines.push_back("name " + printable(s.bytes)); }
    void endIvars() override { lines.push_back("end ivars"); }
    void objectIndexed(int index, Pos at) override
    {
        lines.push_back("object " + std::to_string(index) + " at " + std::to_string(at));
    }

private:
    // Builds "type at position", then adds number, bytes and name where they apply, as in "begin o
    // at 14 1 of Thing" for an Object with one instance variable.
    static std::string describe(const MarshalValue& v)
    {
        const char type = static_cast<char>(v.type);
        std::string out = std::string(1, type) + " at " + std::to_string(v.at);
        // These are the types whose number is printed: values of Integers, targets of links,
        // counts of containers. For the others the number is left out, so the traces do not depend
        // on it.
        if (std::string_view("il:;@/[{}So").find(type) != std::string_view::npos) {
            out += " " + std::to_string(v.number);
        }
        // An empty String shows no quotes at all, only its type and position.
        if (!v.bytes.empty()) {
            out += " '" + printable(v.bytes) + "'";
        }
        if (!v.name.empty()) {
            out += " of " + printable(v.name);
        }
        return out;
    }
};

// Its counts run over the whole image and do not start again with each dump. The object count
// includes number 0, so it is one more than the highest number in an image with one dump.
class Counter : public MarshalVisitor {
public:
    int dumps = 0;
    int objects = 0;
    void beginDump(Pos) override { ++dumps; }
    void objectIndexed(int, Pos) override { ++objects; }
};

// A trace of the events it asks for, skipping the parts of the values that begin at `skipAt`.
class PickyTrace : public Trace {
public:
    // Tests clear one member and leave the rest at their defaults.
    MarshalEvents wanted;
    // Offsets of the type bytes of the values to skip, from the start of the image. Empty means
    // that nothing is skipped.
    std::vector<Pos> skipAt;

    [[nodiscard]] MarshalEvents events() const override { return wanted; }
    Parts enter(const MarshalValue& v) override
    {
        // Overriding enter replaces the way a begin would be reported, so it is called by hand
        // here. Otherwise a skipped value would leave an end line without its begin line.
        begin(v);
        return std::find(skipAt.begin(), skipAt.end(), v.at) != skipAt.end() ? Parts::Skip : Parts::Report;
    }
};

// Asks for no event and skips the parts of every value: the walk only checks.
class Unseeing final : public MarshalVisitor {
public:
    [[nodiscard]] MarshalEvents events() const override
    {
        // parts stays set because enter is called only when that kind of event is asked for, and
        // enter is where the skipping is decided.
        return {.dumps = false, .values = true, .parts = true, .ivars = false, .objects = false, .encodings = false};
    }
    Parts enter(const MarshalValue& /*value*/) override { return Parts::Skip; }
};

// For tests that need only the verdict. The base visitor can be used directly, as its callbacks
// all have bodies.
Walked walk(const Bytes& image)
{
    MarshalVisitor nothing;
    return walkMarshal(image, nothing);
}

// Puts verdict, position and reason in one string, so that a failed comparison prints where and
// why the walk stopped instead of true or false.
std::string faultText(const Walked& walked)
{
    if (walked) {
        return "accepted";
    }
    return "position " + std::to_string(walked.failure().position) + ": " + walked.failure().reason;
}

// --- hand-written dumps ------------------------------------------------------------

struct Sample {
    const char* what;
    Bytes image;
};

// Each a well-formed dump Ruby loads with the classes of marshal_referee.rb.
std::vector<Sample> validSamples()
{
    // The Fixnum sample covers the edges of each form: 7F is 122 and 80 is -123, the ends of the
    // one-byte range; 01 FF is 255 and FF 00 is -256; 02 2C 01 is 300 and FE D4 FE is -300; the
    // four-byte forms hold 2^30 - 1 and -2^30. In the sample of user classes the last 'C' names
    // its class by ';' 3, which is MyHash, as MyString, MyRegexp and MyArray took 0 to 2.
    return {
        {"nil, true, false", dump({'[', n(3), '0', 'T', 'F'})},
        {"class paths, one with the trailing :: Ruby takes",
         dump({'[', n(2), counted('c', "Thread::Mutex"), counted('c', "String::")})},
        {"Fixnum in every form",
         dump({'[',  n(13), 'i', 0x00, 'i',  0x06, 'i',  0x7F, 'i',  0x80, 'i', 0xFA, 'i', 0x01, 0xFF, 'i',
               0xFF, 0x00,  'i', 0x02, 0x2C, 0x01, 'i',  0xFE, 0xD4, 0xFE, 'i', 0x03, 1,   2,    3,    'i',
               0xFD, 1,     2,   3,    'i',  0x04, 0xFF, 0xFF, 0xFF, 0x3F, 'i', 0xFC, 0,   0,    0,    0xC0})},
        {"Float text, nan, infinity, -0", dump({'[', n(4), flo("1.5"), flo("nan"), flo("-inf"), flo("-0")})},
        {"Bignum of either sign, length in 16-bit digits",
         dump({'[', n(2), 'l', '+', n(2), 0, 0, 0, 0x40, 'l', '-', n(3), 1, 0, 0, 0, 0, 1})},
        {"symbols and symbol links", dump({'[', n(5), sym("a"), ';', 0, sym("b"), ';', n(1), ';', 0})},
        {"Strings, empty and with an encoding",
         dump({'[', n(3), str("abc"), str(""), 'I', str("ok"), n(1), sym("E"), 'T'})},
        {"object links, also to the Array still being read", dump({'[', n(3), str("s"), '@', n(1), '@', 0})},
        {"Regexp with and without an encoding",
         dump({'[', n(2), '/', n(2), "a+", 1, 'I', '/', n(1), "b", 0, n(1), sym("E"), 'F'})},
        {"Array, Hash, Hash with default",
         dump({'[', n(3), '[', 0, '{', n(1), fix(1), fix(2), '}', 0, str("default")})},
        {"Struct", dump({'S', sym("Point"), n(2), sym("x"), fix(1), sym("y"), fix(2)})},
        {"Object with instance variables", dump({'o', sym("Thing"), n(2), sym("@a"), 'T', sym("@b"), ';', n(1)})},
        {"user-defined data", dump({'u', sym("UserDump"), n(3), "raw"})},
        {"user-marshalled value", dump({'U', sym("UserMarshal"), '[', n(1), fix(1)})},
        {"data value", dump({'d', sym("DataThing"), '[', 0})},
        {"Class, Module, old Module",
         dump({'[', n(3), counted('c', "String"), counted('m', "Comparable"), counted('M', "Comparable")})},
        {"extended Object", dump({'e', sym("Tagged"), 'o', sym("Thing"), 0})},
        {"extended nil", dump({'e', sym("Tagged"), '0'})},
        {"user classes around String, Regexp, Array, Hash, Hash with default", dump({'[',
                                                                                     n(5),
                                                                                     'C',
                                                                                     sym("MyString"),
                                                                                     str("x"),
                                                                                     'C',
                                                                                     sym("MyRegexp"),
                                                                                     '/',
                                                                                     n(1),
                                                                                     "y",
                                                                                     0,
                                                                                     'C',
                                                                                     sym("MyArray"),
                                                                                     '[',
                                                                                     0,
                                                                                     'C',
                                                                                     sym("MyHash"),
                                                                                     '{',
                                                                                     0,
                                                                                     'C',
                                                                                     ';',
                                                                                     n(3),
                                                                                     '}',
                                                                                     0,
                                                                                     '0'})},
        {"'I' adds instance variables to an Object, an Array, a link",
         dump({'[',  n(3), 'I',  'o', sym("Thing"), 0,   n(1), sym("@x"), 'T', 'I',  '[', 0,
               n(1), ';',  n(1), 'F', 'I',          '@', n(1), n(1),      ';', n(1), '0'})},
        {"'I' with no instance variables around immediates",
         dump({'[', n(3), 'I', '0', 0, 'I', 'i', n(5), 0, 'I', 'I', sym("s"), n(1), sym("E"), 'T', 0})},
        {"class and ivar names that carry an encoding", dump({'o', 'I', sym("Thing"), n(1), sym("E"), 'F', n(1), 'I',
                                                              'I', sym("@\xC3\xA9"), n(1), ';', n(1), 'T', fix(1)})},
        {"two dumps back to back", dump({'{', n(1), sym("title"), str("x")}) + dump({'[', n(1), sym("title")})},
        {"symbols and objects start again in each dump",
         dump({'[', n(1), sym("a")}) + dump({'[', n(2), sym("b"), ';', 0}) + dump({'[', n(1), '@', 0})},
    };
}

// One broken image with the first fault expected in it. position is where the walker reports the
// fault, which may lie before the byte at which reading got stuck.
struct FaultCase {
    const char* what;
    Bytes image;
    MarshalFault fault;
    Pos position;
    bool rubyRejects = true;  // false: Ruby's loader lets this pass (see AgreesWithRubyOnMutatedDumps)
};

// The cases fall in groups: headers, data that ends early, sizes, links, names, instance
// variables, wrappers and class names. The Ruby test judges the same list, so a new case needs a
// right rubyRejects as well.
std::vector<FaultCase> faultCases()
{
    using F = MarshalFault;
    // A size is checked against the bytes left before any element is read, and the fault points at
    // the size. Two Hash pairs need at least 4 bytes, so with 3 left the fault is at 3. An Array
    // of 2 with 2 bytes left passes that check, and after the empty String has used both the walk
    // runs out at 6. An integer cut short is reported at the start of its body, and a bad link at
    // its type byte. The Regexp case shows that having an object number is not enough: a link from
    // its own ivars still fails.
    return {
        {"empty image", {}, F::TruncatedHeader, 0},
        {"header cut short", {0x04}, F::TruncatedHeader, 0},
        {"second dump with a cut header", dump({'0'}) + Bytes{0x04}, F::TruncatedHeader, 3},
        {"other major version", {0x03, 0x08, '0'}, F::WrongVersion, 0},
        {"newer minor version", {0x04, 0x09, '0'}, F::WrongVersion, 0},
        {"trailing byte", dump({'0'}) + Bytes{'0'}, F::TrailingBytes, 3},
        {"nothing after the header", dump({}), F::UnexpectedEnd, 2},
        {"Array one element short", dump({'[', n(2), str("")}), F::UnexpectedEnd, 6},
        {"Hash default missing", dump({'}', 0}), F::UnexpectedEnd, 4},
        {"integer body cut short", dump({'i', 0x02, 0x01}), F::UnexpectedEnd, 3},
        {"Regexp options cut off", dump({'/', n(1), "a"}), F::UnexpectedEnd, 5},
        {"Bignum sign cut off", dump({'l'}), F::UnexpectedEnd, 3},
        {"unknown type byte", dump({'[', n(1), 'x'}), F::UnknownType, 4},
        {"String length past the end", dump({'"', n(5), "abc"}), F::SizePastEnd, 3},
        {"negative String length", dump({'"', 0xFA}), F::NegativeSize, 3},
        {"Array claiming two billion elements", dump({'[', 0x04, 0xFF, 0xFF, 0xFF, 0x7F}), F::SizePastEnd, 3},
        {"Hash pairs take two bytes each", dump({'{', n(2), 'i', 0, 'i'}), F::SizePastEnd, 3},
        {"Bignum length counts 16-bit digits", dump({'l', '+', n(2), 1, 2, 3}), F::SizePastEnd, 4},
        {"ivar count claiming billions", dump({'I', '"', 0, 0x04, 0xFF, 0xFF, 0xFF, 0x7F}), F::SizePastEnd, 5},
        {"negative Struct member count", dump({'S', sym("Point"), 0xFA}), F::NegativeSize, 10},
        {"negative ivar count", dump({'I', str("a"), 0xFA}), F::NegativeIvarCount, 6, false},
        {"symbol link past the symbols defined", dump({'[', n(2), sym("a"), ';', n(1)}), F::DanglingSymbolLink, 7},
        {"symbol link into the previous dump", dump({sym("a")}) + dump({';', 0}), F::DanglingSymbolLink, 7},
        {"object link into the previous dump", dump({str("")}) + dump({'@', 0}), F::DanglingObjectLink, 6},
        {"object link past the objects numbered", dump({'[', n(2), str(""), '@', n(2)}), F::DanglingObjectLink, 6},
        {"object link counting a symbol", dump({'[', n(2), sym("a"), '@', n(1)}), F::DanglingObjectLink, 7},
        {"object link to a Regexp from its own ivars", dump({'I', '/', n(1), "a", 0, n(1), sym("@r"), '@', 0}),
         F::UnfinishedObjectLink, 12},
        {"object link to an Object from its class name", dump({'o', 'I', sym("Thing"), n(1), sym("@x"), '@', 0, 0}),
         F::UnfinishedObjectLink, 16},
        {"class name that is a String", dump({'o', str("Thing"), 0}), F::SymbolExpected, 3},
        {"ivar name that is an Integer", dump({'o', sym("Thing"), n(1), fix(1), 'T'}), F::SymbolExpected, 11},
        {"symbol link with an encoding as a name", dump({'[', n(2), sym("Thing"), 'o', 'I', ';', 0, 0}),
         F::SymbolExpected, 13},
        {"ivars on a Class", dump({'I', counted('c', "String"), 0}), F::IvarsNotAllowed, 3},
        {"ivars on nil", dump({'I', '0', n(1), sym("@a"), 'T'}), F::IvarsNotAllowed, 4},
        {"ivars on a linked Float", dump({'[', n(2), flo("1"), 'I', '@', n(1), n(1), sym("@a"), 'T'}),
         F::IvarsNotAllowed, 10},
        {"ivars on a Symbol that already has its own", dump({'I', 'I', sym("s"), 0, n(1), sym("@a"), 'T'}),
         F::IvarsNotAllowed, 8},
        {"user class around an Object", dump({'C', sym("Thing"), 'o', ';', 0, 0}), F::BadUserClassValue, 10},
        {"module extending an Integer", dump({'e', sym("Tagged"), fix(1)}), F::NotExtendable, 11},
        // Class and module names Ruby cannot look up, whatever the program defines.
        {"class name with a byte that is no UTF-8",
         dump({'o',
               sym("Ga\xED"
                   "e_BaseItem"),
               0}),
         F::BadClassName, 3},
        {"class name that is an ivar name", dump({'o', sym("@hp"), 0}), F::BadClassName, 3},
        {"class name with a sign in it", dump({'[', n(1), counted('c', "T^leGrid")}), F::BadClassName, 4},
        {"lower-case module name", dump({'e', sym("tagged"), '[', 0}), F::BadClassName, 3},
        {"path with an empty part", dump({'C', sym("Point::::X"), '"', 0}), F::BadClassName, 3},
        {"path that begins with ::", dump({counted('m', "::Comparable")}), F::BadClassName, 2},
    };
}

// --- tests -------------------------------------------------------------------------

TEST(MarshalWalker, AcceptsEveryType)
{
    for (const auto& sample : validSamples()) {
        // Compares text instead of testing for success, so a failure shows the position and
        // reason.
        EXPECT_EQ(faultText(walk(sample.image)), "accepted") << sample.what;
        EXPECT_TRUE(checkMarshalStructure(sample.image)) << sample.what;
    }
}

TEST(MarshalWalker, StopsAtTheFirstFault)
{
    for (const auto& c : faultCases()) {
        SCOPED_TRACE(c.what);
        const auto walked = walk(c.image);
        // ASSERT, since failure() below makes sense only for a failed walk. It ends the whole
        // test, so the cases after it are not run either.
        ASSERT_FALSE(walked);
        const MarshalError& error = walked.failure();
        EXPECT_EQ(error.fault, c.fault) << error.reason;
        EXPECT_EQ(error.position, c.position) << error.reason;
        Unseeing unseeing;  // what a visitor asks for never changes the verdict
        // Equal texts mean the same position and the same reason, although this visitor skips the
        // parts of every value it enters.
        EXPECT_EQ(faultText(walkMarshal(c.image, unseeing)), faultText(walked));
        const auto status = checkMarshalStructure(c.image);
        ASSERT_FALSE(status);
        // The checking function wraps the walker's error: each structural fault becomes the same
        // kind, while position and reason are passed on unchanged.
        EXPECT_EQ(status.failure().kind, FailureKind::WouldBreakSave);
        EXPECT_EQ(status.failure().position, c.position);
        EXPECT_EQ(status.failure().detail, error.reason);
    }
}

TEST(MarshalWalker, RubyReadsTheHandWrittenDumpsAlike)
{
    // Samples first, faults after them, all in one batch so that Ruby starts once. The two loops
    // over the verdicts depend on this order.
    std::vector<Bytes> images;
    for (const auto& sample : validSamples()) {
        images.push_back(sample.image);
    }
    const auto cases = faultCases();
    for (const auto& c : cases) {
        images.push_back(c.image);
    }
    const auto verdicts = rubyVerdicts(images);
    // A second call builds the same list again, so index i still names the image that was sent.
    const auto samples = validSamples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_TRUE(verdicts[i].accepts) << samples[i].what << ": " << verdicts[i].text;
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The verdicts on the faults begin behind those on the samples.
        const auto& verdict = verdicts[samples.size() + i];
        // Works both ways: Ruby has to reject the ordinary cases and has to accept those marked
        // false. If Ruby began to reject a negative ivar count, this would show it.
        EXPECT_EQ(verdict.accepts, !cases[i].rubyRejects) << cases[i].what << ": " << verdict.text;
    }
}

// The values take object numbers as Ruby's loader gives them. Each case is a list of
// values in an Array (object 0); the last number they take is `objects`, the Float
// among them has number `floatAt` (0: none).
struct NumberingCase {
    const char* what;
    // Bare values without version bytes; arrayOf() adds the header and the Array around them.
    std::vector<Bytes> values;
    int objects;
    int floatAt;
};

// Wraps the values and one probing value in an Array. The count covers the probe too, hence the +
// 1, and it must fit the one-byte form, so there can be 121 values at most.
Bytes arrayOf(const std::vector<Bytes>& values, const Bytes& last)
{
    Bytes out = dump({'[', n(static_cast<int>(values.size()) + 1)});
    for (const auto& v : values) {
        out = out + v;
    }
    return out + last;
}

TEST(MarshalWalker, NumbersObjectsAsRubyDoes)
{
    // The order of numbering is the point of each case. With plain user-defined data the data
    // takes 1 and the Float after it 2. Inside 'I' the data waits for its ivars, so a Float among
    // them takes 1 and the data 2. For an Array with a Float and then a Hash with a default Float,
    // the numbers are 1, 2, 3 and 4, as containers come before their contents.
    const NumberingCase cases[] = {
        {"nil, true, false, Integer and symbols take none",
         {{'0'}, {'T'}, {'F'}, fix(1), sym("a"), {';', 0}, flo("1.5")},
         1,
         1},
        {"String, Bignum and Float take one each", {str("s"), raw({'l', '+', n(1), 1, 0}), flo("2.5")}, 3, 3},
        {"an encoding name String comes after its String",
         {raw({'I', str("x"), n(1), sym("encoding"), str("Shift_JIS")}), flo("1")},
         3,
         3},
        {"an Object before its ivars", {raw({'o', sym("Thing"), n(1), sym("@f"), flo("1")})}, 2, 2},
        {"a Struct before its members", {raw({'S', sym("Point"), n(2), sym("x"), flo("1"), sym("y"), '0'})}, 2, 2},
        {"user-defined data after its bytes", {raw({'u', sym("UserDump"), n(1), "d"}), flo("1")}, 2, 2},
        {"user-defined data inside 'I' after its ivars",
         {raw({'I', 'u', sym("UserDump"), n(1), "d", n(1), sym("@f"), flo("1")})},
         2,
         1},
        {"a user-marshalled value before its contents", {raw({'U', sym("UserMarshal"), flo("1")})}, 2, 2},
        {"a data value before its contents", {raw({'d', sym("DataThing"), flo("1")})}, 2, 2},
        {"a Regexp inside 'I' before its ivars", {raw({'I', '/', n(1), "a", 0, n(1), sym("@f"), flo("1")})}, 2, 2},
        {"Class and Module names",
         {counted('c', "String"), counted('m', "Comparable"), counted('M', "Comparable"), flo("1")},
         4,
         4},
        {"Array and Hash before their elements", {raw({'[', n(1), flo("1")}), raw({'}', 0, flo("2")})}, 4, 2},
        {"'e' and 'C' take none themselves",
         {raw({'e', sym("Tagged"), 'o', sym("Thing"), 0}), raw({'C', sym("MyString"), str("s")}), flo("1")},
         3,
         3},
        {"links take none", {str("s"), raw({'@', n(1)}), flo("1")}, 2, 2},
    };
    std::vector<Bytes> images;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Three probes per case. A link to the highest number has to work and a link to the next
        // one has to fail, which together fix how many numbers were given out. The third fixes
        // which value got floatAt, by way of a rule that holds for Floats.
        const Bytes last = arrayOf(c.values, {'@', static_cast<Byte>(n(c.objects))});
        const Bytes beyond = arrayOf(c.values, {'@', static_cast<Byte>(n(c.objects + 1))});
        const Bytes onFloat = arrayOf(c.values, raw({'I', '@', n(c.floatAt), n(1), sym("@z"), 'T'}));
        Counter counter;
        EXPECT_TRUE(walkMarshal(last, counter));
        // One more than c.objects, because the outer Array has number 0.
        EXPECT_EQ(counter.objects, c.objects + 1);
        const auto dangling = walk(beyond);
        ASSERT_FALSE(dangling);
        EXPECT_EQ(dangling.failure().fault, MarshalFault::DanglingObjectLink);
        // The faulty link is the last value and takes two bytes, '@' and its number, so its type
        // byte is at size - 2.
        EXPECT_EQ(dangling.failure().position, static_cast<Pos>(beyond.size()) - 2);
        // Ivars on the Float fail: the link found the Float.
        const auto frozen = walk(onFloat);
        ASSERT_FALSE(frozen);
        EXPECT_EQ(frozen.failure().fault, MarshalFault::IvarsNotAllowed);
        // Three images per case in this order; the loop over the verdicts reads them back as 3 *
        // i, 3 * i + 1 and 3 * i + 2.
        images.insert(images.end(), {last, beyond, onFloat});
    }
    const auto verdicts = rubyVerdicts(images);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(verdicts[3 * i].accepts) << cases[i].what << ": " << verdicts[3 * i].text;
        EXPECT_FALSE(verdicts[3 * i + 1].accepts) << cases[i].what;
        // Ruby has to fail with this very error. A mere rejection would prove little, since a link
        // to a missing object is rejected as well.
        EXPECT_NE(verdicts[3 * i + 2].text.find("FrozenError"), std::string::npos)
            << cases[i].what << ": " << verdicts[3 * i + 2].text;
    }
}

// Each level is two bytes, '[' and a count of 1, around a single nil. The nil opens no level of
// its own.
Bytes nestedArrays(int levels)
{
    Bytes image{0x04, 0x08};
    for (int i = 0; i < levels; ++i) {
        image.insert(image.end(), {'[', static_cast<Byte>(n(1))});
    }
    image.push_back('0');
    return image;
}

// Each 'I' is one byte in front of the value, and its ivar count of 0 comes after it. The counts
// therefore pile up behind the nil, one for each level, and leaving one out would cut the image
// short.
Bytes nestedWrappers(int levels)
{
    Bytes image{0x04, 0x08};
    image.insert(image.end(), static_cast<std::size_t>(levels), 'I');
    image.push_back('0');
    image.insert(image.end(), static_cast<std::size_t>(levels), 0x00);
    return image;
}

TEST(MarshalWalker, NestsUpToTheDepthLimitWithoutRecursion)
{
    // Exactly the limit has to pass; the loop below takes one level more, which has to fail.
    EXPECT_TRUE(walk(nestedArrays(kMarshalDepthLimit)));
    EXPECT_TRUE(walk(nestedWrappers(kMarshalDepthLimit)));
    // One level more fails at the opening of that level, however deep the image goes on.
    for (const int levels : {kMarshalDepthLimit + 1, 1'000'000}) {
        // A million levels would be likely to exhaust the call stack of a walker that called
        // itself for each level.
        const auto arrays = walk(nestedArrays(levels));
        ASSERT_FALSE(arrays);
        EXPECT_EQ(arrays.failure().fault, MarshalFault::TooDeep);
        // The header has 2 bytes and each allowed level 2 more. With a limit of 3 the fourth '['
        // would be at 2 + 2 * 3 = 8.
        EXPECT_EQ(arrays.failure().position, 2 + 2 * kMarshalDepthLimit);
        const auto wrappers = walk(nestedWrappers(levels));
        ASSERT_FALSE(wrappers);
        EXPECT_EQ(wrappers.failure().fault, MarshalFault::TooDeep);
        // Only one byte per level here, so with a limit of 3 the fourth 'I' would be at 5.
        EXPECT_EQ(wrappers.failure().position, 2 + kMarshalDepthLimit);
    }
}

// An Array of a String with its encoding, an Object, user-defined data with ivars, a Hash
// with a default: every kind of event.
Bytes tracedSample()
{
    // The symbols are E, Thing, @a and UserDump, numbered 0 to 3, so ';' 0 is E both as the ivar
    // name of the user data and as the Hash key. '@' 1 points back to the String "hi". Two tests
    // compare against exact offsets in this image, so any change to its bytes means working out
    // their traces again.
    return dump({'[',          n(4), 'I',       str("hi"), n(1), sym("E"), 'T',  'o',
                 sym("Thing"), n(1), sym("@a"), '@',       n(1), 'I',      'u',  sym("UserDump"),
                 n(1),         "d",  n(1),      ';',       0,    'F',      '}',  n(1),
                 ';',          0,    'l',       '+',       n(1), 0x01,     0x00, '0'});
}

TEST(MarshalWalker, ReportsWhatItReadsInOrder)
{
    struct TraceCase {
        const char* what;
        Bytes image;
        std::vector<std::string> trace;
    };
    // An 'I' has no line of its own: the String is reported at 5, although its 'I' is at 4. Object
    // numbers come before the value they belong to, except for user-defined data inside 'I', where
    // "object 3 at 30" follows the end of the ivars. A link to a symbol is reported with the text
    // of the symbol.
    const TraceCase cases[] = {
        {"values, ivars, links, numbering",
         tracedSample(),
         {"dump at 0",
          "object 0 at 2",
          "begin [ at 2 4",
          "object 1 at 5",
          "\" at 5 'hi'",
          "ivars 1",
          "name E",
          "T at 13",
          "end ivars",
          "object 2 at 14",
          "begin o at 14 1 of Thing",
          "ivars 1",
          "name @a",
          "@ at 27 1",
          "end ivars",
          "end o",
          "u at 30 'd' of UserDump",
          "ivars 1",
          "name E",
          "F at 46",
          "end ivars",
          "object 3 at 30",
          "object 4 at 47",
          "begin } at 47 1",
          "; at 49 0 'E'",
          "object 5 at 51",
          "l at 51 1 '\\x01\\x00'",
          "0 at 56",
          "end }",
          "end [",
          "end dump at 57"}},
        {"the encoding of a name is not reported",
         dump({'o', 'I', sym("Thing"), n(1), sym("E"), 'T', n(1), 'I', sym("@x"), n(1), ';', n(1), 'F', fix(2)}),
         {"dump at 0", "object 0 at 2", "begin o at 2 1 of Thing", "ivars 1", "name @x", "i at 26 2", "end ivars",
          "end o", "end dump at 28"}},
        {"two dumps",
         dump({'T'}) + dump({counted('c', "A")}),
         {"dump at 0", "T at 2", "end dump at 3", "dump at 3", "object 0 at 5", "c at 5 'A'", "end dump at 8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Trace trace;
        EXPECT_TRUE(walkMarshal(c.image, trace));
        // Comparing whole vectors catches a missing, doubled or swapped event as well as a wrong
        // one.
        EXPECT_EQ(trace.lines, c.trace);
    }
}

// The kind of event a line of Trace is.
std::string_view eventKind(const std::string& line)
{
    // The order of the tests matters: "end dump" and "end ivars" also begin with "end ", so they
    // have to be recognised before the check for parts.
    if (line.starts_with("dump at") || line.starts_with("end dump")) {
        return "dumps";
    }
    if (line.starts_with("ivars ") || line.starts_with("name ") || line == "end ivars") {
        return "ivars";
    }
    if (line.starts_with("begin ") || line.starts_with("end ")) {
        return "parts";
    }
    // What remains begins with a type byte and a position, as in "T at 13", and is a plain value.
    return line.starts_with("object ") ? "objects" : "values";
}

TEST(MarshalWalker, ReportsOnlyTheEventsAskedFor)
{
    // Each entry clears a single member. The encodings member is not among them, as it has no
    // lines of its own that could be filtered out; the skipping test covers it.
    const struct {
        std::string_view left;  // the kind of event not asked for
        MarshalEvents events;
    } cases[] = {
        {"dumps", {.dumps = false}}, {"values", {.values = false}},   {"parts", {.parts = false}},
        {"ivars", {.ivars = false}}, {"objects", {.objects = false}},
    };
    std::vector<Bytes> images{tracedSample()};
    for (const auto& sample : validSamples()) {
        images.push_back(sample.image);
    }
    for (const auto& image : images) {
        Trace all;
        ASSERT_TRUE(walkMarshal(image, all));
        for (const auto& c : cases) {
            PickyTrace picky;
            picky.wanted = c.events;
            EXPECT_TRUE(walkMarshal(image, picky));
            std::vector<std::string> expected;
            // The expectation is the full trace without the lines of one kind. Leaving a kind out
            // must not move, drop or change any other event: without objects, "object 1 at 5" goes
            // while the String line after it stays.
            std::copy_if(all.lines.begin(), all.lines.end(), std::back_inserter(expected),
                         [&](const std::string& line) { return eventKind(line) != c.left; });
            EXPECT_EQ(picky.lines, expected) << "without " << c.left;
        }
    }
}

TEST(MarshalWalker, SkipsWhatTheVisitorSkips)
{
    // The Object's parts skipped: its end and the numbers of the objects inside still come.
    PickyTrace object;
    // The Object's 'o' is at 4, after two header bytes, the '[' and its count. The Array inside
    // its ivars and the String in that one still take the numbers 2 and 3, since later links count
    // them, but their own lines and the ivar lines are gone.
    object.skipAt = {4};
    const Bytes nested = dump({'[', n(2), 'o', sym("Thing"), n(1), sym("@a"), '[', n(1), str("x"), fix(1)});
    EXPECT_TRUE(walkMarshal(nested, object));
    EXPECT_EQ(object.lines, (std::vector<std::string>{"dump at 0", "object 0 at 2", "begin [ at 2 2", "object 1 at 4",
                                                      "begin o at 4 1 of Thing", "object 2 at 17", "object 3 at 19",
                                                      "end o", "i at 22 1", "end [", "end dump at 24"}));
    // The String's encoding left out; the ivars of the user data, E too, kept: no String.
    PickyTrace encodings;
    encodings.wanted.encodings = false;
    EXPECT_TRUE(walkMarshal(tracedSample(), encodings));
    Trace all;
    EXPECT_TRUE(walkMarshal(tracedSample(), all));
    std::vector<std::string> expected = all.lines;
    const auto encoding = expected.begin() + 5;  // after "\" at 5 'hi'"
    // Makes sure that the four lines are the right ones before they are erased. If the sample
    // changed, the test would stop here instead of comparing with a wrong expectation.
    ASSERT_EQ(std::vector<std::string>(encoding, encoding + 4),
              (std::vector<std::string>{"ivars 1", "name E", "T at 13", "end ivars"}));
    expected.erase(encoding, encoding + 4);
    EXPECT_EQ(encodings.lines, expected);
}

// Saves and samples written by Ruby's own Marshal.dump.
std::vector<std::pair<std::string, Bytes>> rubySamples()
{
    const fs::path folder = test::testFolder();
    std::vector<std::pair<std::string, Bytes>> samples;
    // The Ruby script writes its dumps into the folder and prints one path per line.
    std::istringstream files(referee("samples " + quoted(folder.string())));
    for (std::string file; std::getline(files, file);) {
        // The file name without its extension becomes the sample's name, by which other tests pick
        // samples out.
        samples.emplace_back(fs::path(file).stem().string(), test::readBytes(file));
    }
    return samples;
}

TEST(MarshalWalker, AcceptsWhatRubyDumps)
{
    auto samples = rubySamples();
    // Keeps the test from passing with nothing to walk, should the script print few or no files.
    EXPECT_GE(samples.size(), 20U);
    samples.emplace_back("game save", test::readBytes(test::fixture("typical")));
    samples.emplace_back("game save without header", test::readBytes(test::fixture("no_header")));
    for (const auto& [name, image] : samples) {
        Counter counter;
        EXPECT_EQ(faultText(walkMarshal(image, counter)), "accepted") << name;
        // Two of the samples hold two dumps one after the other and the rest hold one, so this
        // also shows that the walk goes on past the end of the first dump.
        EXPECT_EQ(counter.dumps, name == "header_and_contents" || name == "game save" ? 2 : 1) << name;
    }
}

// Used for the table of outcomes that the mutation test prints.
std::string_view faultName(MarshalFault fault)
{
    switch (fault) {
    case MarshalFault::TruncatedHeader: return "TruncatedHeader";
    case MarshalFault::WrongVersion: return "WrongVersion";
    case MarshalFault::TrailingBytes: return "TrailingBytes";
    case MarshalFault::UnexpectedEnd: return "UnexpectedEnd";
    case MarshalFault::UnknownType: return "UnknownType";
    case MarshalFault::SymbolExpected: return "SymbolExpected";
    case MarshalFault::NegativeSize: return "NegativeSize";
    case MarshalFault::NegativeIvarCount: return "NegativeIvarCount";
    case MarshalFault::SizePastEnd: return "SizePastEnd";
    case MarshalFault::DanglingSymbolLink: return "DanglingSymbolLink";
    case MarshalFault::DanglingObjectLink: return "DanglingObjectLink";
    case MarshalFault::UnfinishedObjectLink: return "UnfinishedObjectLink";
    case MarshalFault::BadUserClassValue: return "BadUserClassValue";
    case MarshalFault::NotExtendable: return "NotExtendable";
    case MarshalFault::IvarsNotAllowed: return "IvarsNotAllowed";
    case MarshalFault::TooDeep: return "TooDeep";
    case MarshalFault::BadClassName: return "BadClassName";
    }
    // Reached only by a value that matches no case. The switch has no default, which lets a
    // compiler warn when an enumerator is added without a name here.
    return "?";
}

// --- mutations against Ruby --------------------------------------------------------

struct Mutation {
    std::string description;
    Bytes image;
};

// Deterministic: mt19937's output is fixed by the standard, and only % is used on it.
std::vector<Mutation> mutate(const std::string& name, const Bytes& original, int count, std::uint32_t seed)
{
    // Every draw comes from this one generator, so the result depends on the order of the draws
    // too. One draw more or less changes the mutations after it, even with the same seed.
    std::mt19937 rng(seed);
    // The bound must not be 0, so the dump to mutate must not be empty. The standard distributions
    // are avoided because their results may differ between libraries.
    const auto below = [&](std::size_t bound) { return static_cast<std::size_t>(rng() % bound); };
    std::vector<Mutation> mutations;
    for (int i = 0; i < count; ++i) {
        // Each mutation starts from the original, so an image has a single change and the
        // description tells all of it.
        Bytes image = original;
        const std::size_t at = below(image.size());
        std::string what;
        // The five kinds take turns, so a count of 250 gives 50 of each.
        switch (i % 5) {
        case 0: {
            // Adds 1 to 255 modulo 256, which can never give the old value back: 04 with the
            // largest draw becomes 03.
            const auto b = static_cast<Byte>(image[at] + 1 + below(255));
            // Descriptions count bytes from 1, while the walker's positions count from 0. "byte 5"
            // here is position 4 there.
            what = "byte " + std::to_string(at + 1) + " set to " + hexText(ByteView(&b, 1));
            image[at] = b;
            break;
        }
        case 1: {
            const int bit = static_cast<int>(below(8));
            what = "bit " + std::to_string(bit) + " of byte " + std::to_string(at + 1) + " flipped";
            image[at] = static_cast<Byte>(image[at] ^ (1U << bit));
            break;
        }
        case 2:
            what = "cut to " + std::to_string(at) + " bytes";
            // at is below the size, so at least one byte goes. With at = 0 the image is empty,
            // which is a case worth having.
            image.resize(at);
            break;
        case 3: {
            // One to three bytes, put in front of an existing byte and so not at the very end.
            Bytes inserted(1 + below(3));
            for (auto& b : inserted) {
                b = static_cast<Byte>(below(256));
            }
            what = hexText(inserted) + " inserted before byte " + std::to_string(at + 1);
            image.insert(image.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
            break;
        }
        default: {
            // Limited to what is left, or the erase would run past the end: at the last byte the
            // length is 1, whatever was drawn.
            const std::size_t length = std::min(1 + below(3), image.size() - at);
            what = std::to_string(length) + " bytes deleted at byte " + std::to_string(at + 1);
            image.erase(image.begin() + static_cast<std::ptrdiff_t>(at),
                        image.begin() + static_cast<std::ptrdiff_t>(at + length));
            break;
        }
        }
        mutations.push_back({name + ": " + what, std::move(image)});
    }
    return mutations;
}

// Where the walker and Ruby may part, and why. Ruby's loader is the stricter one where
// well-formed bytes name a class, member or encoding it cannot use here; the walker is
// the stricter one on three points Ruby lets pass: a negative ivar count (read as
// none), minor versions 4.0 to 4.7, and a user class around values Ruby's dumper never
// puts there.
std::string outcome(const Bytes& image, const Walked& walker, const RubyVerdict& ruby)
{
    // An empty result marks a disagreement without a known reason, and the caller fails on it. If
    // the walker accepts, Ruby may still reject for semantic reasons, as the walker does not know
    // which classes exist.
    if (walker) {
        return ruby.accepts ? "both accept" : ruby.semantic ? "expected: Ruby rejects well-formed bytes" : "";
    }
    if (!ruby.accepts) {
        return "both reject";
    }
    const MarshalError& error = walker.failure();
    switch (error.fault) {
    case MarshalFault::NegativeIvarCount: return "expected: walker rejects a negative ivar count";
    // The error's position is the start of the header at fault. Reading the byte after it stays in
    // range, because a header with only one byte is reported as TruncatedHeader instead. Only 4.0
    // to 4.7 are excused; a newer minor version or another major version that Ruby accepted would
    // count as a disagreement.
    case MarshalFault::WrongVersion:
        return image[error.position] == 0x04 && image[error.position + 1] < 0x08
                   ? "expected: walker rejects an older minor version"
                   : "";
    case MarshalFault::BadUserClassValue: return "expected: walker rejects an unusual user-class value";
    // For any other fault, Ruby accepting the bytes means that one of the two is wrong about the
    // format.
    default: return "";
    }
}

TEST(MarshalWalker, AgreesWithRubyOnMutatedDumps)
{
    const auto samples = rubySamples();
    std::vector<Mutation> mutations;
    std::uint32_t seed = 20240611;
    for (const auto& [name, image] : samples) {
        // Both names have to match the files that the Ruby script writes.
        if (name == "header_and_contents" || name == "wrappers") {
            // The seed moves on for each dump, so the two do not get the same sequence of draws.
            const auto more = mutate(name, image, 250, seed++);
            mutations.insert(mutations.end(), more.begin(), more.end());
        }
    }
    // Two dumps with 250 mutations each. A renamed sample would otherwise leave the test with less
    // to check and no sign of it.
    ASSERT_EQ(mutations.size(), 500U);
    std::vector<Bytes> images;
    for (const auto& m : mutations) {
        images.push_back(m.image);
    }
    const auto verdicts = rubyVerdicts(images);

    // Outcome, then the walker's fault and the head of Ruby's message: how many.
    std::map<std::string, std::map<std::string, int>> table;
    for (std::size_t i = 0; i < mutations.size(); ++i) {
        const auto walker = walk(mutations[i].image);
        const std::string kind = outcome(mutations[i].image, walker, verdicts[i]);
        EXPECT_FALSE(kind.empty()) << "walker and Ruby disagree on " << mutations[i].description
                                   << "\n  walker: " << faultText(walker) << "\n  ruby:   " << verdicts[i].text;
        const std::string walkerSays = walker ? "accepts" : std::string(faultName(walker.failure().fault));
        // Cuts the message at its first colon or digit, so messages that differ only in details or
        // numbers share a row. Without either, the find gives npos and the whole text is kept, as
        // with "accept".
        const std::string rubySays = verdicts[i].text.substr(0, verdicts[i].text.find_first_of(":0123456789"));
        ++table[kind.empty() ? "UNEXPECTED" : kind][walkerSays + " / " + rubySays];
    }
    // The table is for the reader and checks nothing itself; the EXPECT in the loop above decides.
    // It shows how the mutations spread over the faults, for instance whether most are caught by
    // one check.
    std::cout << "Walker against Ruby on " << mutations.size() << " mutated dumps (walker / Ruby):\n";
    for (const auto& [kind, reasons] : table) {
        std::cout << "  " << kind << '\n';
        for (const auto& [reason, count] : reasons) {
            std::cout << "    " << count << "\t" << reason << '\n';
        }
    }
}

}  // namespace
}  // namespace korvanth
