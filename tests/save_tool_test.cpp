// The headless command, run as a player would run it.
#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace korvanth {
namespace {

using test::json;

TEST(SaveTool, ShowPrintsWhatTheWindowShows)
{
    const auto path = test::makeSave({{"gold", 120},
                                      {"expbook", 70000},
                                      {"jm_size_max", 12},
                                      {"party", {2, 3}},
                                      {"office", {2, 3, 4, 5, 214}},
                                      {"battle_members", 2},
                                      {"omit", {"weapons"}}});
    const auto shown = test::runSaveTool({"show", path.string()});
    ASSERT_EQ(shown.status, 0) << shown.out;
    const json out = json::parse(shown.out);
    EXPECT_EQ(out["gold"], 120);
    EXPECT_EQ(out["training"], 70000);
    EXPECT_EQ(out["talentLimit"], 12);
    EXPECT_EQ(out["partyCount"], 2);
    EXPECT_EQ(out["officeCount"], 5);
    EXPECT_EQ(out["battleMembersCount"], 2);
    EXPECT_TRUE(out["markers"]["weaponsPos"].is_null());
    EXPECT_TRUE(out["markers"]["goldPos"].is_number_integer());
    EXPECT_EQ(out["markers"].size(), 9u);
}

TEST(SaveTool, SetChangesOnlyTheNamedValues)
{
    const auto path = test::makeSave({{"gold", 5000}, {"expbook", 300}, {"jm_size_max", 10}});
    const auto before = test::copyFile(path, "before.sav");
    const auto set = test::runSaveTool({"set", path.string(), "gold=1234567", "talent=33"});
    ASSERT_EQ(set.status, 0) << set.out;
    EXPECT_EQ(json::parse(set.out), (json{{"gold", 999999}, {"training", 300}, {"talentLimit", 33}}));
    EXPECT_RUBY_SEES(before, path, (json{{"gold", 999999}, {"jm_size_max", 33}}));
}

// The version is the one project() sets in CMakeLists.txt.
TEST(SaveTool, VersionIsTheProjects)
{
    const auto run = test::runSaveTool({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "korvanth-save " KORVANTH_PROJECT_VERSION "\n");
}

TEST(SaveTool, ErrorsAreOneLineAndLeaveTheFileUntouched)
{
    const auto path = test::makeSave({});
    const auto original = test::readBytes(path);
    const std::vector<std::string> cases[] = {
        {"set", path.string(), "gold=12x"},         {"set", path.string(), "silver=5"},
        {"set", path.string(), "gold=1", "gold=2"}, {"set", path.string() + ".missing", "gold=1"},
        {"show", test::testFolder().string()},
    };
    for (const auto& args : cases) {
        const auto run = test::runSaveTool(args);
        EXPECT_NE(run.status, 0) << args.back();
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_EQ(run.out.rfind("korvanth-save: ", 0), 0u) << run.out;
    }
    EXPECT_EQ(test::readBytes(path), original);
}

}  // namespace
}  // namespace korvanth

namespace korvanth {
namespace {

TEST(SaveTool, ShowListsGeneralsRostersLocksAndWeapons)
{
    const auto path = test::makeSave(
        {{"party", {214, 2}}, {"office", {3}}, {"cant_join", {5, 214}}, {"weapons", {{14, 9}, {259, 99}}}});
    const auto shown = test::runSaveTool({"show", path.string()});
    ASSERT_EQ(shown.status, 0) << shown.out;
    const json out = json::parse(shown.out);
    EXPECT_EQ(out["party"], (json{{{"code", 214}, {"name", "邓艾"}}, {{"code", 7}, {"name", "刘备"}}}));
    EXPECT_EQ(out["office"], (json{{{"code", 8}, {"name", "关羽"}}}));
    EXPECT_EQ(out["joinLocks"], (json{5, 214}));
    EXPECT_EQ(out["removeLocks"], json::array());
    EXPECT_EQ(out["weapons"][1], (json{{"id", 259}, {"name", "镰牙刀·真"}, {"quantity", 99}}));
    const json ruby = test::rubyRead(path);
    ASSERT_EQ(out["generals"].size(), ruby["generals"].size());
    const json& first = out["generals"][0];
    EXPECT_EQ(first["name"], ruby["generals"][0]["name"]);
    json skillIds = json::array();
    for (const auto& skill : first["skills"])
        skillIds.push_back(skill["id"]);
    EXPECT_EQ(skillIds, ruby["generals"][0]["skills"]);
    EXPECT_EQ(first["attributes"]["wu"], ruby["generals"][0]["param_plus"][2]);
    EXPECT_EQ(first["equipment"]["weapon"]["id"], ruby["generals"][0]["equips"][0]);
    // Without the game's data, the built-in names: an id they do not name has none.
    EXPECT_EQ(out["names"], (json{{"source", "built-in"}}));
    EXPECT_EQ(first["skills"][0], (json{{"id", 4}, {"name", "剧情条件1"}}));
    EXPECT_EQ(first["equipment"]["helmet"], (json{{"id", 205}, {"name", nullptr}}));
}

TEST(SaveTool, EditCommandsWriteWhatRubyThenReads)
{
    struct Case {
        std::vector<std::string> args;
        json changes;
    };
    const Case cases[] = {
        {{"general", "--name", "关羽", "wu=101", "gong=7", "weapon=0", "armour=111", "skills=4,10,11,12,13,14,15,169"},
         {{"generals",
           {{{"index", 3},
             {"param_plus", {10, 0, 100, 12, 8, 30, 22, 7}},
             {"equips", {0, 120, 0, 111, 0}},
             {"skills", {4, 10, 11, 12, 13, 14, 15, 169}}}}}}},
        {{"general", "--row", "1", "skills=4,9,26,200,300,118,120"},
         {{"generals", {{{"index", 2}, {"skills", {4, 9, 26, 200, 300, 118, 120}}}}}}},
        {{"party", "7", "214", "8"}, {{"party", {2, 214, 3}}, {"battle_members_count", 3}}},
        {{"office", "215", "10"}, {{"office", {215, 5}}}},
        {{"unlock"}, {{"cant_join", {1, 1}}}},
        {{"weapons", "14=99", "578=1"}, {{"weapons", {{14, 99}, {578, 1}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const auto path = test::makeSave({{"cant_join", {5, 214}}});
        const auto before = test::copyFile(path, "before.sav");
        std::vector<std::string> args{c.args.front(), path.string()};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        const auto run = test::runSaveTool(args);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_RUBY_SEES(before, path, c.changes);
    }
}

TEST(SaveTool, EditCommandsRefuseWhatTheWindowWouldRefuse)
{
    const auto path = test::makeSave({});
    const auto original = test::readBytes(path);
    const std::vector<std::string> cases[] = {
        {"general", path.string(), "--name", "关羽", "skills=4,10"},                         // removes skills
        {"general", path.string(), "--name", "关羽", "skills=5,10,11,12,13,14,15"},          // replaces a story skill
        {"general", path.string(), "--name", "关羽", "skills=4,10,11,12,13,14,15,60"},       // picks a fixed skill
        {"general", path.string(), "--name", "关羽", "skills=4,10,11,12,13,14,15,169,219"},  // the same name twice
        {"general", path.string(), "--name", "关羽", "weapon=12345"},                        // not an item
        {"general", path.string(), "--name", "曹操", "wu=1"},                                // not in the save
        {"general", path.string(), "--row", "9", "wu=1"},
        {"party", path.string(), "7", "7"},
        {"party", path.string(), "7", "8", "9", "10", "11", "12", "13", "14"},  // more than 7
        {"office", path.string(), "6"},                                         // not in the pool
        {"weapons", path.string(), "14=100"},
        {"weapons", path.string(), "15=1"},
    };
    for (const auto& args : cases) {
        const auto run = test::runSaveTool(args);
        EXPECT_NE(run.status, 0) << args.back();
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
    EXPECT_EQ(test::readBytes(path), original);
}

TEST(SaveTool, ACodeOfAMemberAlreadyThereKeepsThatMember)
{
    // Game id 118 shows the code 123, which for a new member would mean game id 123.
    const auto path = test::makeSave({{"office", {118, 2}}});
    const auto before = test::copyFile(path, "before.sav");
    const auto run = test::runSaveTool({"office", path.string(), "7", "123", "8"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_RUBY_SEES(before, path, (json{{"office", {2, 118, 3}}}));
}

}  // namespace
}  // namespace korvanth
