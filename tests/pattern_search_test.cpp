#include "core/pattern_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/record_locator.h"
#include "data/name_tables.h"
#include "load/load_save.h"
#include "support/fixtures.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;

ByteView viewOf(std::string_view text)
{
    return {reinterpret_cast<const Byte*>(text.data()), text.size()};
}

// The first `limit` occurrences of pattern, one search after another.
std::vector<Pos> oneByOne(std::string_view text, std::string_view pattern, int limit)
{
    std::vector<Pos> positions;
    for (int n = 1; n <= limit; ++n) {
        const Pos p = nthOccurrence(viewOf(text), viewOf(pattern), n);
        if (p == -1 || pattern.empty()) {
            break;
        }
        positions.push_back(p);
    }
    return positions;
}

TEST(PatternSearch, FindsWhatSearchingOneByOneFinds)
{
    const struct {
        std::string text;
        std::vector<std::string_view> patterns;
        int limit;
    } cases[] = {
        {"aaaa", {"aa", "a", "aaaa", "aaaaa"}, 3},                    // overlapping, one byte, whole, too long
        {"xx关羽xx关羽关羽关羽", {"关羽", "羽关", "关", "张飞"}, 3},  // only the first three of four
        {"@goldi@gold@goldi", {"@goldi", "@gold", "@armors"}, 1},     // one first byte for all: jumps
        {"abc关", {"关", "c关", "abc关x"}, 2},                        // at the very end
        {"", {"a", "关羽"}, 3},
        {"abc", {"", "b"}, 3},          // an empty pattern is found nowhere
        {"abcabc", {"abc", "abc"}, 2},  // the same pattern twice is found for both
        {"\x7F\x80\x81", {"\x80", "\x81", "\x7F\x80"}, 1},
        {"abc", {"a"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto found = PatternSearch(c.patterns).firstOccurrences(viewOf(c.text), c.limit);
        ASSERT_EQ(found.size(), c.patterns.size());
        for (std::size_t i = 0; i < c.patterns.size(); ++i) {
            EXPECT_EQ(found[i], oneByOne(c.text, c.patterns[i], c.limit)) << c.patterns[i];
        }
    }
}

TEST(PatternSearch, AgreesWithSearchingOneByOneOnRandomBytes)
{
    // Few distinct bytes, so that patterns overlap and share their first two bytes often;
    // high bytes and ASCII mixed, so that every skip is tried.
    std::mt19937 random(11);
    const std::string alphabet = "ab\xE5\x85\xB3@";
    const auto randomText = [&](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            text += alphabet[random() % alphabet.size()];
        }
        return text;
    };
    for (int round = 0; round < 200; ++round) {
        const std::string text = randomText(random() % 200);
        std::vector<std::string> owned;
        for (int k = 0; k < 6; ++k) {
            owned.push_back(randomText(1 + random() % 4));
        }
        const std::vector<std::string_view> patterns(owned.begin(), owned.end());
        const int limit = 1 + static_cast<int>(random() % 4);
        const auto found = PatternSearch(patterns).firstOccurrences(viewOf(text), limit);
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            ASSERT_EQ(found[i], oneByOne(text, patterns[i], limit)) << "round " << round << " pattern " << i;
        }
    }
}

TEST(PatternSearch, FindsTheSameRecordsAsSearchingNameByName)
{
    const auto names = data::generalSearchNames();
    const PatternSearch search(std::vector<std::string_view>(names.begin(), names.end()));
    for (const char* fixture : {"typical", "big", "two_records", "name_in_string"}) {
        SCOPED_TRACE(fixture);
        const auto save = loadSave(test::fixture(fixture));
        ASSERT_TRUE(save.ok());
        const auto together = findGeneralRecords(save->image, search);
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(together[i], findGeneralRecords(save->image, names[i])) << names[i];
        }
    }
}

}  // namespace
}  // namespace korvanth
