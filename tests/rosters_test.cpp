/*
 * Checks the reading and writing of a save's rosters (party, office, battle members, join and
 * remove locks, weapons), with Ruby's own reading of the same file as the yardstick. A test takes
 * a fixture, loads it, hands a roster writer to applyEdit, then loads the file again or compares
 * what Ruby reads before and after. The writers take both the image and the rosters read from it,
 * because the rosters hold positions in that image. After a write that moves bytes, the save has
 * to be loaded again before its positions are used.
 */
#include "load/rosters.h"
#include "edit/rosters.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>

#include "disk/save_edit.h"
#include "load/load_save.h"
#include "support/fixtures.h"
#include "support/unlock_cases.h"

namespace korvanth {
namespace {

using test::json;
namespace fs = std::filesystem;
using test::load;

// Sends the change down the same path as a real edit, so a refusal by the writer and one by
// applyEdit both come back as a failed Status. What applyEdit reports on success is dropped.
Status write(const LoadedSave& save, const ImageChange& change)
{
    WriteRun run;
    auto written = applyEdit(save, change, Change::None, run);
    return written ? success() : Status(written.failure());
}

// Consecutive ids starting at `from`: ids(2, 60) gives 2 to 61. The count must not be negative, as
// the cast would turn it into a huge size.
std::vector<std::int64_t> ids(int from, int count)
{
    std::vector<std::int64_t> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), from);
    return values;
}

// Pairs of [id, quantity] in the inventory's order. The optional is dereferenced unchecked, so the
// caller asserts first that the weapons were found.
json weaponsOf(const std::optional<WeaponInventory>& inventory)
{
    // Without json::array() an empty inventory would stay null, which does not equal an empty
    // array.
    json weapons = json::array();
    for (const auto& w : inventory->weapons)
        weapons.push_back({w.id, w.quantity});
    return weapons;
}

TEST(Rosters, ReadEveryArrayAsRubyDoes)
{
    const char* const fixtures[] = {
        "typical",
        "rosters_long_forms",         // long forms in every array, weapon ids up to 65535
        "rosters_and_weapons_empty",  // every array empty
        "rosters_full",               // a party of 7 and an office of 60
        "unknown_members",            // codes the name table does not know
    };
    for (const char* fixture : fixtures) {
        SCOPED_TRACE(fixture);
        const auto path = test::fixture(fixture);
        const auto save = load(path);
        const json ruby = test::rubyRead(path);
        const auto& r = save.rosters;
        // The lines below dereference these optionals, so a missing one has to end the test here.
        // An empty array still counts as found, as rosters_and_weapons_empty needs.
        ASSERT_TRUE(r.party && r.office && r.joinLocks && r.removeLocks && r.weapons && r.battleMembers);
        EXPECT_EQ(json(r.party->values), ruby["party"]);
        EXPECT_EQ(json(r.office->values), ruby["office"]);
        EXPECT_EQ(r.battleMembers->count, ruby["battle_members_count"]);
        EXPECT_EQ(json(r.joinLocks->values), ruby["cant_join"]);
        EXPECT_EQ(json(r.removeLocks->values), ruby["cant_remove"]);
        EXPECT_EQ(weaponsOf(r.weapons), ruby["weapons"]);
    }
}

TEST(Rosters, MissingMarkersLeaveTheirPartsEmptyAndUnwritten)
{
    const auto path = test::fixture("no_office_weapons_joins");
    const Bytes original = test::readBytes(path);
    const auto save = load(path);
    EXPECT_FALSE(save.rosters.office);
    EXPECT_FALSE(save.rosters.weapons);
    EXPECT_FALSE(save.rosters.joinLocks);
    EXPECT_TRUE(save.rosters.party);
    // Without its marker there is no place to write to: the writer has to fail rather than add an
    // array of its own.
    EXPECT_FALSE(write(save, [&](SaveImage& image) { return writeOffice(image, save.rosters, {7}); }));
    EXPECT_FALSE(write(save, [&](SaveImage& image) { return writeWeapons(image, save.rosters, {{14, 1}}); }));
    EXPECT_EQ(test::readBytes(path), original);
}

// The bytes of a part as written, in hex.
std::string partBytes(const LoadedSave& save, Pos countPos, int length)
{
    // The position and length must come from this same save. The slice starts at the count byte,
    // so the hex holds the count as well as the elements.
    return hexText(save.image.sliceAt(countPos, length));
}

TEST(RosterWriters, WriteWhatRubyThenReads)
{
    struct Case {
        const char* what;
        const char* fixture;
        std::function<Status(SaveImage&, const Rosters&)> write;
        json ruby;  // the values Ruby then reads differently
        // The written bytes, where their form matters; nothing to check when empty.
        std::function<std::string(const LoadedSave&)> bytes;
        const char* hex;
    };
    // 150 lies above the 99 the command accepts, and Ruby must read back 150: the writer sets no
    // such limit itself.
    const std::vector<WeaponStock> weapons{{14, 10}, {200, 150}, {578, 99}};
    const Case cases[] = {
        {"party, one battle entry per member", "party_2_3",  // two battle members before
         [](SaveImage& image, const Rosters& r) {
             return writeParty(image, r, {2, 214, 3});
         },
         json{{"party", {2, 214, 3}}, {"battle_members_count", 3}},
         [](const LoadedSave& s) {
             // The count byte 08 means 3 (3 + 5), 69 07 is member 2, 69 01 D6 is 214, which is
             // above 122 and needs a length byte, and 69 08 is 3. In the battle array three object
             // links 40 06 follow the count, one for each member.
             const auto& r = s.rosters;
             return partBytes(s, r.party->countPos, r.party->length) + " " +
                    partBytes(s, r.battleMembers->countPos, r.battleMembers->length);
         },
         "0869076901D66908 08400640064006"},
        {"party, the battle array kept empty",
         "party_2_3_no_battle_members",
         [](SaveImage& image, const Rosters& r) { return writeParty(image, r, {4}); },
         json{{"party", {4}}},
         {},
         ""},
        {"office of 60, the office only",
         "office_2_3_4",
         [](SaveImage& image, const Rosters& r) { return writeOffice(image, r, ids(2, 60)); },
         json{{"office", ids(2, 60)}},
         {},
         ""},
        {"office emptied",
         "office_2_3_4",
         [](SaveImage& image, const Rosters& r) { return writeOffice(image, r, {}); },
         json{{"office", json::array()}},
         {},
         ""},
        {"weapons with their count, quantities in full", "weapons_14_200",
         [&](SaveImage& image, const Rosters& r) { return writeWeapons(image, r, weapons); },
         json{{"weapons", {{14, 10}, {200, 150}, {578, 99}}}},
         [](const LoadedSave& s) { return partBytes(s, s.rosters.weapons->countPos, 5); }, "0869020E00"},
    };
    // Numbered names give each case its own files, also where two cases start from the same
    // fixture.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::to_string(++n);
        const auto path = test::fixture(c.fixture, name + ".sav");
        // Has to be copied before the write: whatever c.ruby does not name must read the same in
        // both files.
        const auto before = test::copyFile(path, name + ".before.sav");
        const auto save = load(path);
        ASSERT_TRUE(write(save, [&](SaveImage& image) { return c.write(image, save.rosters); }));
        EXPECT_RUBY_SEES(before, path, c.ruby);
        // An empty std::function tests false; calling it would throw.
        if (c.bytes) {
            // Loaded anew, since the positions in `save` describe the bytes before the write. For
            // the weapons the five bytes are 08 for three entries, then id 14 as 69 02 0E 00, low
            // byte first.
            EXPECT_EQ(c.bytes(load(path)), c.hex);
        }
    }
}

TEST(RosterWriters, SavingUnchangedRostersKeepsEveryByte)
{
    // Members the name table does not know and long-form members survive unchanged.
    const auto path = test::fixture("unknown_and_long_members");
    const Bytes original = test::readBytes(path);
    const auto save = load(path);
    ASSERT_TRUE(
        write(save, [&](SaveImage& image) { return writeParty(image, save.rosters, save.rosters.party->values); }));
    // The rosters of the first load still fit the newly loaded image because the party write
    // changed no byte. Had it moved anything, these positions would be wrong.
    ASSERT_TRUE(write(load(path),
                      [&](SaveImage& image) { return writeOffice(image, save.rosters, save.rosters.office->values); }));
    EXPECT_EQ(test::readBytes(path), original);
    // The weapon ids take the form 02 lo hi, so only Ruby's reading stays the same.
    const auto before = test::copyFile(path, "before.sav");
    ASSERT_TRUE(write(load(path), [&](SaveImage& image) {
        return writeWeapons(image, save.rosters, save.rosters.weapons->weapons);
    }));
    // The empty object means that Ruby may see no difference, even where the bytes differ: id 14
    // is 69 13 in Ruby's form and 69 02 0E 00 in the writer's.
    EXPECT_RUBY_SEES(before, path, json::object());
}

// The command's unlock test walks the same table of cases, so the library call and the command are
// held to the same results.
TEST(Unlock, SetsEveryLockEntryToOneAndKeepsTheCounts)
{
    for (const auto& c : test::kUnlockCases) {
        SCOPED_TRACE(c.what);
        const auto path = test::fixture(c.fixture);
        const auto before = test::copyFile(path, "before.sav");
        const auto save = load(path);
        WriteRun run;
        const auto unlocked = applyEdit(
            save, [&](SaveImage& image) { return unlockStoryGenerals(image, save.rosters); }, Change::Unlock, run);
        // A success has no failure to ask for, so its message stays empty.
        const std::string said = unlocked ? "" : failureText(unlocked.failure());
        EXPECT_EQ(test::unlockAmiss(c, bool(unlocked), said, before, path), "");
    }
}

}  // namespace
}  // namespace korvanth
