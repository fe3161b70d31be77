/*
 * Checks what loading a save puts into its summary: gold, training, talent limit and the party,
 * office and battle member counts. Three tests load fixture files through loadSave, one of them
 * comparing counts with what Ruby reads from the same file, and the last feeds handmade bytes to
 * readSave. Together they keep a stored zero apart from an absent value, which is nullopt.
 */
#include "load/load_save.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace korvanth {
namespace {

using test::json;

// Gold and the training value in every form Ruby writes them in.
const std::int64_t kIntegerForms[] = {0,      1,        122,      123,        255, 256,  65535, 65536,
                                      999999, 16777215, 16777216, 1073741823, -1,  -124, -70000};

// The values sit where Ruby's Marshal integers change size: 122 is the last packed into one byte,
// 123 needs a length byte and one more, 256 two more, 65536 three and 16777216 four. Below zero,
// -124 is the first that needs a length byte.
TEST(Summary, ReadsGoldAndTrainingInEveryForm)
{
    for (const auto value : kIntegerForms) {
        SCOPED_TRACE(value);
        const auto path = test::fixture(test::valuesFixture(value, value, 10));
        const auto save = loadSave(path);
        // ASSERT ends the test here, because the lines below reach into the loaded save.
        ASSERT_TRUE(save) << failureText(save.failure());
        EXPECT_EQ(save->summary.gold, value);
        EXPECT_EQ(save->summary.training, value);
    }
}

TEST(Summary, ReadsCountsAndTalentAsRubyDoes)
{
    // A party of three with 邓艾 (214), no office, talent limit 90, gold 300, training 16777215.
    const auto path = test::fixture("counts");
    const auto save = loadSave(path);
    ASSERT_TRUE(save) << failureText(save.failure());
    const json ruby = test::rubyRead(path);
    EXPECT_EQ(save->summary.partyCount, ruby["party"].size());
    // An empty office list counts as 0, not as nullopt.
    EXPECT_EQ(save->summary.officeCount, 0);
    EXPECT_EQ(save->summary.battleMembersCount, ruby["battle_members_count"].get<int>());
    EXPECT_EQ(save->summary.talentLimit, 90);
    EXPECT_EQ(save->summary.gold, 300);
    EXPECT_EQ(save->summary.training, 16777215);
}

TEST(Summary, MissingMarkersLeaveTheirValuesEmpty)
{
    const auto path = test::fixture("no_gold_office_talent");
    const auto save = loadSave(path);
    ASSERT_TRUE(save) << failureText(save.failure());
    EXPECT_EQ(save->markers[Marker::Gold], std::nullopt);
    EXPECT_EQ(save->summary.gold, std::nullopt);
    EXPECT_EQ(save->summary.officeCount, std::nullopt);
    EXPECT_EQ(save->summary.talentLimit, std::nullopt);
    EXPECT_EQ(save->summary.training, 300);
}

TEST(Summary, ValuesCutOffByTheEndOfTheFileAreEmpty)
{
    // The party's @gold, its body cut off: the name is there, the value is not.
    using namespace std::string_view_literals;
    // The sv suffix keeps the length, so the \x00 of the empty @actors array does not end the
    // text. After @gold, i\x03 promises three bytes of integer but only \x3F follows.
    SaveImage image(
        bytesOf("\x04\x08{\x06:\x0Aparty"
                "o:\x0FGame_Party\x07:\x0C@actors[\x00:\x0A@goldi\x03\x3F"sv));
    const auto save = readSave("cut.sav", image);
    EXPECT_TRUE(save.markers[Marker::Gold]);
    EXPECT_EQ(save.summary.gold, std::nullopt);
    EXPECT_EQ(save.summary.partyCount, 0);
}

}  // namespace
}  // namespace korvanth
