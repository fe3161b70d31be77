// Every fixture save, and the README's sample: the headless command shows what the game
// reads, and saving without changing anything, with every save button's writer, writes
// nothing: not a byte changes, and there is no backup.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/marshal_walker.h"
#include "data/name_tables.h"
#include "disk/backups.h"
#include "disk/save_edit.h"
#include "edit/generals.h"
#include "edit/other_values.h"
#include "edit/rosters.h"
#include "support/fixtures.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

// Each save button's writer with the values the save holds; a part the save lacks has no
// button to press, and nothing is written for it.
struct Writer {
    const char* name;
    std::function<Status(const LoadedSave&, SaveImage&)> writeUnchanged;
};

const Writer kWriters[] = {
    {"other values",
     [](const LoadedSave& s, SaveImage& image) {
         return writeOtherValues(image, MarkerIndex::build(image),
                                 {s.summary.gold, s.summary.training, s.summary.talentLimit});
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
     [](const LoadedSave& s, SaveImage& image) {
         return s.rosters.party ? writeParty(image, s.rosters, s.rosters.party->values) : success();
     }},
    {"office",
     [](const LoadedSave& s, SaveImage& image) {
         return s.rosters.office ? writeOffice(image, s.rosters, s.rosters.office->values) : success();
     }},
    {"weapons",
     [](const LoadedSave& s, SaveImage& image) {
         return s.rosters.weapons ? writeWeapons(image, s.rosters, s.rosters.weapons->weapons) : success();
     }},
};

TEST(EveryFixture, EverySaveButtonKeepsEveryValue)
{
    for (const auto& fixture : test::everyFixture()) {
        SCOPED_TRACE(fixture);
        const fs::path path = test::fixture(fixture, "slot.sav");
        const fs::path before = test::copyFile(path, "before.sav");
        // The structure check accepts what Ruby wrote, or no write could ever pass it.
        EXPECT_TRUE(checkMarshalStructure(test::readBytes(path)));
        for (const auto& writer : kWriters) {
            SCOPED_TRACE(writer.name);
            auto save = loadSave(path);
            ASSERT_TRUE(save) << failureText(save.failure());
            WriteRun run;
            const auto written = applyEdit(
                *save, [&](SaveImage& image) { return writer.writeUnchanged(*save, image); }, Change::None, run);
            ASSERT_TRUE(written) << failureText(written.failure());
            // Nothing changed, so nothing is written: every byte stays, and there is no backup.
            EXPECT_FALSE(written->written);
            EXPECT_EQ(test::readBytes(path), test::readBytes(before));
            EXPECT_FALSE(fs::exists(backupFolderFor(path)));
        }
    }
}

// Each entry of a list as `entry` puts it; null (a list the save lacks) stays null.
json eachOf(const json& list, const std::function<json(const json&)>& entry)
{
    if (list.is_null())
        return nullptr;
    json out = json::array();
    for (const auto& item : list)
        out.push_back(entry(item));
    return out;
}

// Ruby's members of a roster as the command shows them, by code; null when Ruby finds none.
json codesOf(const json& members)
{
    return eachOf(members, [](const json& id) { return json(data::codeForGameId(id.get<std::int64_t>())); });
}

json shownCodes(const json& members)
{
    return eachOf(members, [](const json& member) { return member["code"]; });
}

json shownWeapons(const json& weapons)
{
    return eachOf(weapons, [](const json& weapon) { return json::array({weapon["id"], weapon["quantity"]}); });
}

json sizeOf(const json& list)
{
    return list.is_null() ? json(nullptr) : json(list.size());
}

TEST(EveryFixture, ShowPrintsWhatTheGameReads)
{
    for (const auto& fixture : test::everyFixture()) {
        SCOPED_TRACE(fixture);
        const fs::path path = test::fixture(fixture);
        const auto shown = test::runSaveTool({"show", path.string()});
        ASSERT_EQ(shown.status, 0) << shown.out;
        const json out = json::parse(shown.out);
        const json ruby = test::rubyRead(path);

        EXPECT_EQ(out["gold"], ruby["gold"]);
        EXPECT_EQ(out["training"], ruby["expbook"]);
        EXPECT_EQ(out["talentLimit"], ruby["jm_size_max"]);
        EXPECT_EQ(out["partyCount"], sizeOf(ruby["party"]));
        EXPECT_EQ(out["officeCount"], sizeOf(ruby["office"]));
        EXPECT_EQ(out["battleMembersCount"], ruby["battle_members_count"]);
        EXPECT_EQ(shownCodes(out["party"]), codesOf(ruby["party"]));
        EXPECT_EQ(shownCodes(out["office"]), codesOf(ruby["office"]));
        EXPECT_EQ(out["joinLocks"], ruby["cant_join"]);
        EXPECT_EQ(out["removeLocks"], ruby["cant_remove"]);
        EXPECT_EQ(shownWeapons(out["weapons"]), ruby["weapons"]);

        const auto rows = test::generalsInListOrder(ruby);
        ASSERT_EQ(out["generals"].size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const json& general = out["generals"][i];
            SCOPED_TRACE(general["name"].get<std::string>());
            EXPECT_EQ(general["name"], rows[i]["name"]);
            if (!general["writable"].get<bool>())
                continue;  // a record not read whole shows what could be read
            const json attributes = {general["attributes"]["wu"],  general["attributes"]["ji"],
                                     general["attributes"]["zhi"], general["attributes"]["fang"],
                                     general["attributes"]["su"],  general["attributes"]["gong"]};
            EXPECT_EQ(attributes, json(rows[i]["param_plus"].begin() + 2, rows[i]["param_plus"].end()));
            EXPECT_EQ(general["level"], rows[i]["level"]);
            const json equipment = {general["equipment"]["weapon"], general["equipment"]["shield"],
                                    general["equipment"]["helmet"], general["equipment"]["armour"],
                                    general["equipment"]["accessory"]};
            EXPECT_EQ(test::idsOf(equipment), rows[i]["equips"]);
            EXPECT_EQ(test::idsOf(general["skills"]), rows[i]["skills"]);
        }
    }
}

}  // namespace
}  // namespace korvanth
