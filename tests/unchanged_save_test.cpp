// Saving without changing anything, with every save button's writer, on every fixture:
// nothing is written, not a byte changes.
#include <gtest/gtest.h>

#include "core/marshal_walker.h"
#include "support/fixtures.h"
#include "write/backups.h"
#include "write/generals.h"
#include "write/other_values.h"
#include "write/rosters.h"
#include "write/save_edit.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;

struct Writer {
    const char* name;
    std::function<Status(const LoadedSave&, SaveImage&)> writeUnchanged;
};

const Writer kWriters[] = {
    {"other values",
     [](const LoadedSave& s, SaveImage& image) {
         return writeOtherValues(image, {s.summary.gold, s.summary.training, s.summary.talentLimit});
     }},
    {"generals",
     [](const LoadedSave& s, SaveImage& image) -> Status {
         std::vector<GeneralValues> values;
         for (const auto& general : s.generals)
             values.push_back(general.values);
         auto written = writeGenerals(image, s.generals, values);
         return written ? success() : Status(written.failure());
     }},
    {"party",
     [](const LoadedSave& s, SaveImage& image) { return writeParty(image, s.rosters, s.rosters.party->values); }},
    {"office",
     [](const LoadedSave& s, SaveImage& image) { return writeOffice(image, s.rosters, s.rosters.office->values); }},
    {"weapons",
     [](const LoadedSave& s, SaveImage& image) { return writeWeapons(image, s.rosters, s.rosters.weapons->weapons); }},
};

class UnchangedSave : public ::testing::TestWithParam<std::string> {};

TEST_P(UnchangedSave, EverySaveButtonKeepsEveryValue)
{
    const fs::path path = test::testFolder() / "slot.sav";
    ASSERT_EQ(test::runCommand(std::string(KORVANTH_RUBY) + " " KORVANTH_FIXTURES_DIR "/make_save.rb --named " +
                               GetParam() + " '" + path.string() + "'")
                  .status,
              0);
    const fs::path before = test::copyFile(path, "before.sav");
    // The structure check accepts what Ruby wrote, or no write could ever pass it.
    EXPECT_TRUE(checkMarshalStructure(test::readBytes(path)));
    for (const auto& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        auto save = loadSave(path);
        ASSERT_TRUE(save) << failureText(save.failure());
        const auto written = applyEdit(*save, [&](SaveImage& image) { return writer.writeUnchanged(*save, image); });
        ASSERT_TRUE(written) << failureText(written.failure());
        // Nothing changed, so nothing is written: every byte stays, and there is no backup.
        EXPECT_FALSE(written->written);
        EXPECT_EQ(test::readBytes(path), test::readBytes(before));
        EXPECT_FALSE(fs::exists(backupFolderFor(path)));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, UnchangedSave,
                         ::testing::Values("typical", "no_header", "no_generals", "empty_rosters", "no_battle_members",
                                           "long_ids", "locked", "small_gold", "skill_100", "skill_54", "equip_54",
                                           "four_skills", "poisoned", "skills_118_122", "name_in_string", "two_records",
                                           "long_skills", "equip_forms", "big", "header_copy"));

}  // namespace
}  // namespace korvanth
