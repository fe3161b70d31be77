#include "load/rosters.h"
#include "write/rosters.h"

#include <gtest/gtest.h>

#include <numeric>

#include "load/load_save.h"
#include "support/fixtures.h"
#include "write/save_edit.h"

namespace korvanth {
namespace {

using test::json;
namespace fs = std::filesystem;

LoadedSave load(const fs::path& path)
{
    auto save = loadSave(path);
    EXPECT_TRUE(save) << failureText(save.failure());
    return std::move(save).value();
}

Status write(const LoadedSave& save, const ImageChange& change)
{
    auto written = applyEdit(save, change);
    return written ? success() : Status(written.failure());
}

std::vector<std::int64_t> ids(int from, int count)
{
    std::vector<std::int64_t> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), from);
    return values;
}

json weaponsOf(const std::optional<WeaponInventory>& inventory)
{
    json weapons = json::array();
    for (const auto& w : inventory->weapons)
        weapons.push_back({w.id, w.quantity});
    return weapons;
}

TEST(Rosters, ReadEveryArrayAsRubyDoes)
{
    const json scenarios[] = {
        json::object(),
        {{"party", {214, 2, 215}},
         {"office", {2, 3, 214, 215, 5}},
         {"cant_join", {214, 6}},
         {"cant_remove", {3}},
         {"weapons", {{0, 1}, {14, 9}, {122, 2}, {123, 3}, {255, 4}, {256, 5}, {65535, 150}}}},
        {{"party", json::array()}, {"office", json::array()}, {"battle_members", 0}, {"weapons", json::array()}},
        {{"party", ids(2, 7)}, {"office", ids(2, 60)}, {"battle_members", 7}},
        {{"party", {200, 2}}, {"office", {118, 122, 123}}},  // codes the name table does not know
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.dump());
        const auto path = test::makeSave(scenario);
        const auto save = load(path);
        const json ruby = test::rubyRead(path);
        const auto& r = save.rosters;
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
    const auto path = test::makeSave({{"omit", {"actors2", "weapons", "cant_join_actors"}}});
    const Bytes original = test::readBytes(path);
    const auto save = load(path);
    EXPECT_FALSE(save.rosters.office);
    EXPECT_FALSE(save.rosters.weapons);
    EXPECT_FALSE(save.rosters.joinLocks);
    EXPECT_TRUE(save.rosters.party);
    EXPECT_FALSE(write(save, [&](SaveImage& image) { return writeOffice(image, save.rosters, {7}); }));
    EXPECT_FALSE(write(save, [&](SaveImage& image) { return writeWeapons(image, save.rosters, {{14, 1}}); }));
    EXPECT_EQ(test::readBytes(path), original);
}

TEST(PartyWriter, WritesMembersAndOneBattleEntryEach)
{
    const auto path = test::makeSave({{"party", {2, 3}}, {"battle_members", 2}});
    const auto before = test::copyFile(path, "before.sav");
    const auto save = load(path);
    ASSERT_TRUE(write(save, [&](SaveImage& image) { return writeParty(image, save.rosters, {2, 214, 3}); }));
    const auto after = load(path);
    EXPECT_EQ(hexText(after.image.sliceAt(after.rosters.party->countPos, after.rosters.party->length)),
              "0869076901D66908");
    EXPECT_EQ(hexText(after.image.sliceAt(after.rosters.battleMembers->countPos, after.rosters.battleMembers->length)),
              "08400640064006");
    EXPECT_RUBY_SEES(before, path, (json{{"party", {2, 214, 3}}, {"battle_members_count", 3}}));
}

TEST(PartyWriter, KeepsAnEmptyBattleArrayAndTheOffice)
{
    const auto path = test::makeSave({{"party", {2, 3}}, {"battle_members", 0}});
    const auto before = test::copyFile(path, "before.sav");
    const auto save = load(path);
    ASSERT_TRUE(write(save, [&](SaveImage& image) { return writeParty(image, save.rosters, {4}); }));
    EXPECT_RUBY_SEES(before, path, (json{{"party", {4}}}));
}

TEST(RosterWriters, SavingUnchangedRostersKeepsEveryByte)
{
    // Members the name table does not know and long-form members survive unchanged.
    const auto path = test::makeSave({{"party", {200, 2, 214}}, {"office", {118, 215, 3}}, {"cant_join", {214}}});
    const Bytes original = test::readBytes(path);
    const auto save = load(path);
    ASSERT_TRUE(
        write(save, [&](SaveImage& image) { return writeParty(image, save.rosters, save.rosters.party->values); }));
    ASSERT_TRUE(write(load(path),
                      [&](SaveImage& image) { return writeOffice(image, save.rosters, save.rosters.office->values); }));
    EXPECT_EQ(test::readBytes(path), original);
    // The weapon ids take the form 02 lo hi, so only Ruby's reading stays the same.
    const auto before = test::copyFile(path, "before.sav");
    ASSERT_TRUE(write(load(path), [&](SaveImage& image) {
        return writeWeapons(image, save.rosters, save.rosters.weapons->weapons);
    }));
    EXPECT_RUBY_SEES(before, path, json::object());
}

TEST(OfficeWriter, WritesTheOfficeOnly)
{
    const auto path = test::makeSave({{"office", {2, 3, 4}}});
    const auto before = test::copyFile(path, "before.sav");
    const auto save = load(path);
    ASSERT_TRUE(write(save, [&](SaveImage& image) { return writeOffice(image, save.rosters, ids(2, 60)); }));
    EXPECT_RUBY_SEES(before, path, (json{{"office", ids(2, 60)}}));
    ASSERT_TRUE(write(load(path), [&](SaveImage& image) { return writeOffice(image, load(path).rosters, {}); }));
    EXPECT_RUBY_SEES(before, path, (json{{"office", json::array()}}));
}

TEST(Unlock, SetsEveryLockEntryToOneAndKeepsTheCounts)
{
    struct Case {
        json join, remove;
    };
    const Case cases[] = {
        {{5, 7, 10}, {3}},
        {{214, 6}, json::array()},  // a long-form entry
        {json::array(), json::array()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.join.dump());
        const auto path = test::makeSave({{"cant_join", c.join}, {"cant_remove", c.remove}});
        const auto before = test::copyFile(path, "before.sav");
        const auto save = load(path);
        ASSERT_TRUE(write(save, [&](SaveImage& image) { return unlockStoryGenerals(image, save.rosters); }));
        EXPECT_RUBY_SEES(before, path,
                         (json{{"cant_join", std::vector<int>(c.join.size(), 1)},
                               {"cant_remove", std::vector<int>(c.remove.size(), 1)}}));
    }
    // With one array missing, the other is still unlocked.
    const auto path = test::makeSave({{"cant_remove", {3, 4}}, {"omit", {"cant_join_actors"}}});
    const auto before = test::copyFile(path, "before.sav");
    const auto save = load(path);
    ASSERT_TRUE(write(save, [&](SaveImage& image) { return unlockStoryGenerals(image, save.rosters); }));
    EXPECT_RUBY_SEES(before, path, (json{{"cant_remove", {1, 1}}}));
}

TEST(WeaponWriter, WritesRowsWithTheirCountAndQuantitiesInFull)
{
    const auto path = test::makeSave({{"weapons", {{14, 9}, {200, 150}}}});
    const auto before = test::copyFile(path, "before.sav");
    const auto save = load(path);
    const std::vector<WeaponStock> weapons{{14, 10}, {200, 150}, {578, 99}};
    ASSERT_TRUE(write(save, [&](SaveImage& image) { return writeWeapons(image, save.rosters, weapons); }));
    EXPECT_RUBY_SEES(before, path, (json{{"weapons", {{14, 10}, {200, 150}, {578, 99}}}}));
    const auto after = load(path);
    EXPECT_EQ(hexText(after.image.sliceAt(after.rosters.weapons->countPos, 5)), "0869020E00");
}

}  // namespace
}  // namespace korvanth
