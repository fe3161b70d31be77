// The party the game loads, whatever else holds instance variables of the same names, and
// what `show` and `diff` say of a value that cannot be read: through the headless command,
// judged by Ruby.
#include <gtest/gtest.h>

#include "data/name_tables.h"
#include "support/fixtures.h"

namespace korvanth {
namespace {

using test::json;

// Saves whose party lacks a variable (`lacking`, as `show` names it) while another object
// holds every one of the party's: a general, the party's own @last_item, the map, the
// system; two such objects beside a whole party; a multi-party game's second party.
const struct {
    const char* fixture;
    const char* lacking;
} kParties[] = {
    {"lookalike_actor_no_gold", "gold"}, {"lookalike_actor_no_items", "items"}, {"lookalike_last_item_no_gold", "gold"},
    {"lookalike_map_no_items", "items"}, {"lookalike_system_no_gold", "gold"},  {"lookalike_tie", nullptr},
    {"three_parties", nullptr},          {"three_parties_changed", nullptr},
};

json codesOf(const json& ids)
{
    json codes = json::array();
    for (const auto& id : ids) {
        codes.push_back(data::codeForGameId(id.get<std::int64_t>()));
    }
    return codes;
}

// A roster or inventory list as `show` prints it, in Ruby's terms: codes, or [id, count] pairs.
json rosterCodes(const json& members)
{
    json codes = json::array();
    for (const auto& member : members) {
        codes.push_back(member["code"]);
    }
    return codes;
}

json stockPairs(const json& rows)
{
    if (rows.is_null()) {
        return nullptr;
    }
    json pairs = json::array();
    for (const auto& row : rows) {
        pairs.push_back({row["id"], row["quantity"]});
    }
    return pairs;
}

TEST(PartyObject, ShowReadsThePartyTheGameLoads)
{
    for (const auto& c : kParties) {
        SCOPED_TRACE(c.fixture);
        const auto path = test::fixture(c.fixture);
        const auto shown = test::runSaveTool({"show", path.string()});
        ASSERT_EQ(shown.status, 0) << shown.out;
        const json out = json::parse(shown.out);
        const json ruby = test::rubyRead(path);
        EXPECT_EQ(out["gold"], ruby["gold"]);
        EXPECT_EQ(out["training"], ruby["expbook"]);
        EXPECT_EQ(out["talentLimit"], ruby["jm_size_max"]);
        EXPECT_EQ(rosterCodes(out["party"]), codesOf(ruby["party"]));
        EXPECT_EQ(rosterCodes(out["office"]), codesOf(ruby["office"]));
        EXPECT_EQ(out["battleMembersCount"], ruby["battle_members_count"]);
        EXPECT_EQ(out["joinLocks"], ruby["cant_join"]);
        EXPECT_EQ(stockPairs(out["inventory"]["weapons"]), ruby["weapons"]);
        EXPECT_EQ(stockPairs(out["inventory"]["items"]), ruby["items"]);
        EXPECT_EQ(out["unread"], (c.lacking ? json{{c.lacking, "not found"}} : json::object()));
    }
}

TEST(PartyObject, EditsGoIntoThePartyAloneOrAreRefusedForWhatItLacks)
{
    const std::string game = test::makeGame({"--loose"}).string();  // names items: 4 is 酒
    for (const auto& c : kParties) {
        SCOPED_TRACE(c.fixture);
        const std::string lacking = c.lacking ? c.lacking : "";
        const auto path = test::fixture(c.fixture);
        const struct {
            std::vector<std::string> args;
            json changes;  // what Ruby must see; null: refused, as the party lacks it
        } edits[] = {
            {{"set", path.string(), "talent=70", "training=9"}, {{"jm_size_max", 70}, {"expbook", 9}}},
            {{"set", path.string(), "gold=1234"}, lacking == "gold" ? json() : json{{"gold", 1234}}},
            {{"party", path.string(), "7", "214"}, {{"party", {2, 214}}, {"battle_members_count", 2}}},
            {{"weapons", path.string(), "14=5"}, {{"weapons", {{14, 5}}}}},
            {{"inventory", path.string(), "--game", game, "items", "4=2"},
             lacking == "items" ? json() : json{{"items", {{4, 2}}}}},
        };
        for (const auto& edit : edits) {
            SCOPED_TRACE(edit.args.front() + " " + edit.args.back());
            const auto before = test::copyFile(path, "before.sav");
            const auto run = test::runSaveTool(edit.args);
            if (edit.changes.is_null()) {
                EXPECT_EQ(run.status, 1) << run.out;
                EXPECT_NE(run.out.find("存档中"), std::string::npos) << run.out;  // 没有 gold, 找不到 items
                EXPECT_EQ(test::readBytes(path), test::readBytes(before));
                continue;
            }
            ASSERT_EQ(run.status, 0) << run.out;
            // Everything else as it was: the look-alikes and the other parties untouched.
            EXPECT_RUBY_SEES(before, path, edit.changes);
        }
    }
}

TEST(PartyObject, DiffOfTwoMultiPartySavesIsWhatRubySees)
{
    const auto before = test::fixture("three_parties");
    const auto after = test::fixture("three_parties_changed");
    const json a = test::rubyRead(before);
    const json b = test::rubyRead(after);
    ASSERT_EQ(a["gold"], 5000);
    ASSERT_EQ(b["gold"], 529);
    const auto diff = test::runSaveTool({"diff", before.string(), after.string()});
    ASSERT_EQ(diff.status, 0) << diff.out;
    EXPECT_EQ(json::parse(diff.out), (json{{"gold", {{"before", a["gold"]}, {"after", b["gold"]}}},
                                           {"party", {{"before", codesOf(a["party"])}, {"after", codesOf(b["party"])}}},
                                           {"inventory",
                                            {{"weapons",
                                              {{"14", {{"before", 9}, {"after", 1}}},
                                               {"300", {{"before", nullptr}, {"after", 2}}},
                                               {"200", {{"before", 1}, {"after", nullptr}}},
                                               {"259", {{"before", 99}, {"after", nullptr}}}}}}}}));
}

// A value a save holds but that cannot be read is said with why, in `show` and on either side
// of `diff`, and never passes for an unchanged one; a save that is damaged is not compared.
TEST(PartyObject, WhatCannotBeReadIsSaidNeverTakenForAValue)
{
    const auto typical = test::fixture("typical");
    const auto goldFloat = test::fixture("gold_float");
    const auto goldHash = test::fixture("gold_hash");
    const auto noGold = test::fixture("no_gold");
    const auto weaponsText = test::fixture("weapons_text");
    const json unreadableType = {{"unreadable", "wrong type"}};
    const struct {
        std::filesystem::path before;
        std::filesystem::path after;
        const char* key;
        json change;
    } cases[] = {
        {typical, goldFloat, "gold", {{"before", 5000}, {"after", unreadableType}}},
        {goldHash, typical, "gold", {{"before", unreadableType}, {"after", 5000}}},
        {goldFloat, goldFloat, "gold", {{"before", unreadableType}, {"after", unreadableType}}},
        {goldFloat, goldHash, "gold", {{"before", unreadableType}, {"after", unreadableType}}},
        {typical, noGold, "gold", {{"before", 5000}, {"after", nullptr}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.filename().string() + " " + c.after.filename().string());
        const auto diff = test::runSaveTool({"diff", c.before.string(), c.after.string()});
        ASSERT_EQ(diff.status, 0) << diff.out;
        EXPECT_EQ(json::parse(diff.out), (json{{c.key, c.change}}));
    }
    const auto weapons = test::runSaveTool({"diff", typical.string(), weaponsText.string()});
    ASSERT_EQ(weapons.status, 0) << weapons.out;
    EXPECT_EQ(json::parse(weapons.out)["inventory"]["weapons"],
              (json{{"before", {{"14", 9}, {"200", 1}, {"259", 99}}}, {"after", {{"unreadable", "malformed"}}}}));

    const struct {
        std::filesystem::path save;
        json unread;
    } shown[] = {
        {goldFloat, {{"gold", "wrong type"}}},
        {weaponsText, {{"weapons", "malformed"}}},
        {noGold, {{"gold", "not found"}}},
    };
    for (const auto& s : shown) {
        SCOPED_TRACE(s.save.filename().string());
        const auto run = test::runSaveTool({"show", s.save.string()});
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(json::parse(run.out)["unread"], s.unread);
    }

    // A damaged save is not compared: one line, and the status of every other error.
    const Bytes whole = test::readBytes(typical);
    const auto cut = test::testFolder() / "cut.sav";
    test::writeBytes(cut, ByteView(whole).first(whole.size() - 1));
    for (const auto& args : {std::vector<std::string>{"diff", typical.string(), cut.string()},
                             std::vector<std::string>{"diff", cut.string(), typical.string()}}) {
        const auto run = test::runSaveTool(args);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_NE(run.out.find("已损坏"), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace korvanth
