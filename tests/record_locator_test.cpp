#include "core/record_locator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace korvanth {
namespace {

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes repeat(const Bytes& piece, int times)
{
    Bytes out;
    for (int i = 0; i < times; ++i)
        out = out + piece;
    return out;
}

const Bytes kName = bytesOf("关羽");
const Bytes kLink{0x3B};

// The parameter array and the state list, as they stand before a general's name, and the
// name string's type byte and length (6 bytes: 0B).
Bytes head(const Bytes& parameters = {0x5B, 0x0D, 0x69, 0x06, 0x69, 0x06, 0x69, 0x0F, 0x69, 0x14, 0x69, 0x19, 0x69,
                                      0x1E, 0x69, 0x23, 0x69, 0x28},
           const Bytes& states = {0x5B, 0x00})
{
    return repeat({0x30}, 72) + parameters + Bytes{0x3B, 0x0C} + states + Bytes{0x3B, 0x0D, 0x7B, 0x00, 0x22, 0x0B};
}

// A body whose skill-list link is the link-th symbol link counted from the name.
Bytes body(int link = 29, const Bytes& skills = {0x07, 0x69, 0x09, 0x69, 0x0E})
{
    return kName + repeat({0x3B, 0x06, 0x69, 0x06}, link - 1) + Bytes{0x3B, 0x01, 0x80, 0x5B} + skills +
           Bytes{0x3B, 0x01, 0x81, 0x69, 0x06} + repeat({0x30}, 40);
}

SaveImage record(const Bytes& before = head(), const Bytes& after = body())
{
    return SaveImage(before + after);
}

TEST(SearchPrimitives, NthOccurrenceCountsOverlappingMatches)
{
    const Bytes bytes = bytesOf("xaaaa");
    const Bytes aa = bytesOf("aa");
    EXPECT_EQ(nthOccurrence(bytes, aa, 1), 1);
    EXPECT_EQ(nthOccurrence(bytes, aa, 3), 3);
    EXPECT_EQ(nthOccurrence(bytes, aa, 4), std::nullopt);
}

TEST(SearchPrimitives, AnchoredSearchTriesTheNthLinkAndThe98AfterIt)
{
    // A run of links none of which is followed by 69 three bytes on, then one that is.
    const auto bytesWithMatchAt = [](int link) {
        return repeat({0x3B, 0x00, 0x00, 0x00}, link - 1) + Bytes{0x3B, 0x01, 0x02, 0x69};
    };
    const Bytes fixnum{0x69};
    struct Case {
        int matchAt;
        int from;
        std::optional<Pos> expected;
    };
    const Case cases[] = {
        {29, 29, 28 * 4},
        {127, 29, 126 * 4},  // the 99th link tried
        {128, 29, std::nullopt},
        {28, 29, std::nullopt},  // the match lies before the first link tried
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findAnchored(bytesWithMatchAt(c.matchAt), kLink, c.from, 3, fixnum), c.expected) << c.matchAt;
    }
    EXPECT_EQ(findAnchored(repeat({0x3B, 0x00}, 28), kLink, 29, 3, fixnum), std::nullopt);  // only 28 links
}

TEST(RecordTest, RecognisesTheSkillListLinkWhateverTheCount)
{
    struct Case {
        const char* what;
        Bytes skills;
        bool found;
    };
    const Case cases[] = {
        {"two skills", {0x07, 0x69, 0x09, 0x69, 0x0E}, true},
        {"four skills: the count byte is 09", {0x09, 0x69, 0x09, 0x69, 0x0E, 0x69, 0x0F, 0x69, 0x10}, true},
        {"a count in the long form", Bytes{0x01, 0x7B} + repeat({0x69, 0x09}, 123), true},
        {"first skill not 4", {0x07, 0x69, 0x0A, 0x69, 0x09}, false},
        {"no skills", {0x00}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isGeneralRecordAt(record(head(), body(29, c.skills)), 100), c.found) << c.what;
    }
}

TEST(RecordTest, LooksForTheSkillListLinkFromThe29thLinkWithinTheProbe)
{
    // Links lie 4 bytes apart here, so the 75th ends beyond the 300 bytes after the name searched.
    for (const auto& [link, found] : {std::pair{28, false}, {29, true}, {60, true}, {75, false}}) {
        EXPECT_EQ(isGeneralRecordAt(record(head(), body(link)), 100), found) << link;
    }
}

TEST(RecordTest, WantsEightOneByteParametersBeforeTheName)
{
    const Bytes good{0x5B, 0x0D, 0x69, 0x06, 0x69, 0x06, 0x69, 0x0F, 0x69,
                     0x14, 0x69, 0x19, 0x69, 0x1E, 0x69, 0x23, 0x69, 0x28};
    Bytes longElement = good;
    longElement.insert(longElement.begin() + 7, 0x01);  // 69 01 0F: a value above 122
    longElement.resize(good.size());
    struct Case {
        const char* what;
        Bytes before;
        std::optional<Pos> array;
    };
    const Case cases[] = {
        {"plain", head(good), 72},
        {"under a state", head(good, {0x5B, 0x06, 0x69, 0x08}), 72},
        {"an element in a longer form", head(longElement), std::nullopt},
        {"a stray 5B 0D before the array",
         repeat({0x30}, 60) + Bytes{0x5B, 0x0D, 0x02, 0x03} + good + repeat({0x30}, 18), 64},
        {"no array", repeat({0x30}, 100), std::nullopt},
    };
    for (const auto& c : cases) {
        const SaveImage image = record(c.before);
        const Pos name = static_cast<Pos>(c.before.size());
        EXPECT_EQ(findParameterArray(image, name), c.array) << c.what;
        EXPECT_EQ(isGeneralRecordAt(image, name), c.array.has_value()) << c.what;
    }
}

TEST(RecordSearch, ExaminesEveryOccurrence)
{
    const Bytes stray = repeat({0x30}, 120) + kName;  // an occurrence outside any record
    const Bytes real = head() + body();
    struct Case {
        const char* what;
        Bytes image;
        std::vector<Pos> expected;
    };
    const Pos realAfterStray = static_cast<Pos>(stray.size() + head().size());
    const Case cases[] = {
        {"one record", real, {100}},
        {"first rejected, second accepted", stray + real, {realAfterStray}},
        {"after three strays", stray + stray + stray + real, {realAfterStray + 2 * static_cast<Pos>(stray.size())}},
        {"two records", real + real, {100, static_cast<Pos>(real.size()) + 100}},
        {"a name near the start of the file", kName + real, {100 + static_cast<Pos>(kName.size())}},
        {"no occurrence", head(), {}},
    };
    const std::vector<std::string> names{"关羽", "关", "关羽"};  // a name twice finds its records twice
    for (const auto& c : cases) {
        const SaveImage image(c.image);
        EXPECT_EQ(findGeneralRecords(image, "关羽"), c.expected) << c.what;
        const auto together = findGeneralRecords(image, names);
        EXPECT_EQ(together, (std::vector<std::vector<Pos>>{c.expected, {}, c.expected})) << c.what;
        for (Pos from = 0; from <= 101; from += 50) {  // a search from a later dump sees nothing before it
            std::vector<Pos> after;
            std::copy_if(c.expected.begin(), c.expected.end(), std::back_inserter(after),
                         [&](Pos p) { return p >= from; });
            EXPECT_EQ(findGeneralRecords(image, names, from)[0], after) << c.what << " from " << from;
        }
    }
}

// A name that is only part of the record's name ("关" of "关羽") finds no record: with the
// game's own actor list, one general's name may well lie inside another's.
TEST(RecordSearch, TakesANameOnlyAsTheWholeString)
{
    const SaveImage real(head() + body());
    EXPECT_EQ(findGeneralRecords(real, "关羽"), (std::vector<Pos>{100}));
    EXPECT_TRUE(findGeneralRecords(real, "关").empty());
    EXPECT_TRUE(findGeneralRecords(real, "羽").empty());
    const std::vector<std::string> parts{"关", "羽", "", "关羽关羽"};
    EXPECT_EQ(findGeneralRecords(real, parts), std::vector<std::vector<Pos>>(4));
    Bytes wrongLength = head();
    wrongLength.back() = 0x08;       // a string of 3 bytes
    Bytes rubyNeverWrites = head();  // 6 in the form 01 06, which Ruby reads but never writes
    rubyNeverWrites.back() = 0x06;
    rubyNeverWrites.insert(rubyNeverWrites.end() - 1, 0x01);
    for (const Bytes& before : {wrongLength, rubyNeverWrites}) {
        const SaveImage image(before + body());
        EXPECT_TRUE(findGeneralRecords(image, "关羽").empty());
        EXPECT_EQ(findGeneralRecords(image, std::vector<std::string>{"关羽"}), std::vector<std::vector<Pos>>(1));
    }
    Bytes longForm = head();  // 123 bytes and more take the form 01 n
    EXPECT_FALSE(isWholeStringAt(SaveImage(longForm + body()), 100, 123));
    longForm.back() = 123;
    longForm.insert(longForm.end() - 1, 0x01);
    EXPECT_TRUE(isWholeStringAt(SaveImage(longForm + body()), 101, 123));
}

}  // namespace
}  // namespace korvanth
