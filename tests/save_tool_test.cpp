// The headless command, run as a player would run it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "load/load_save.h"
#include "support/fixtures.h"
#include "write/backups.h"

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
    EXPECT_EQ(first["skills"], ruby["generals"][0]["skills"]);
    EXPECT_EQ(first["attributes"]["wu"], ruby["generals"][0]["param_plus"][2]);
    EXPECT_EQ(first["equipment"]["weapon"], ruby["generals"][0]["equips"][0]);
}

// A header dump that holds a copy of the party and the generals, every value other than
// the state's: the game loads the last dump, and so the editor reads and writes only that.
const json kHeaderCopy = {
    {"gold", 111},
    {"expbook", 222},
    {"jm_size_max", 3},
    {"party", {5}},
    {"office", {5, 6}},
    {"cant_join", {9}},
    {"weapons", {{1, 1}}},
    {"generals",
     {{{"name", "刘备"}, {"param_plus", {1, 1, 1, 1, 1, 1, 1, 1}}, {"skills", {4, 9}}},
      {{"name", "关羽"}, {"param_plus", {1, 1, 1, 1, 1, 1, 1, 1}}, {"skills", {4, 9}}},
      {{"name", "张飞"}, {"param_plus", {1, 1, 1, 1, 1, 1, 1, 1}}, {"skills", {4, 9}}},
      {{"name", "赵云"}, {"param_plus", {1, 1, 1, 1, 1, 1, 1, 1}}, {"skills", {4, 9}}}}},
};

TEST(SaveTool, ShowReadsTheStateTheGameLoadsNotTheHeadersCopy)
{
    const auto path = test::makeSave({{"cant_join", {5}}, {"header_copy", kHeaderCopy}});
    const auto shown = test::runSaveTool({"show", path.string()});
    ASSERT_EQ(shown.status, 0) << shown.out;
    const json out = json::parse(shown.out);
    const json ruby = test::rubyRead(path);  // the last dump, as the game loads it
    EXPECT_EQ(out["gold"], ruby["gold"]);
    EXPECT_EQ(out["training"], ruby["expbook"]);
    EXPECT_EQ(out["talentLimit"], ruby["jm_size_max"]);
    EXPECT_EQ(out["joinLocks"], ruby["cant_join"]);
    EXPECT_EQ(out["party"].size(), ruby["party"].size());
    EXPECT_EQ(out["weapons"].size(), ruby["weapons"].size());
    ASSERT_EQ(out["generals"].size(), ruby["generals"].size());
    for (std::size_t i = 0; i < ruby["generals"].size(); ++i) {
        EXPECT_EQ(out["generals"][i]["attributes"]["wu"], ruby["generals"][i]["param_plus"][2]);
        EXPECT_EQ(out["generals"][i]["skills"], ruby["generals"][i]["skills"]);
    }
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
        {{"set", "gold=1234", "training=70000"}, {{"gold", 1234}, {"expbook", 70000}}},
    };
    // Each edit on a save of one dump and on one whose header holds a copy of the party.
    for (const json& header : {json(nullptr), kHeaderCopy}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.args.front() + " " + c.args.back() + (header.is_null() ? "" : ", under a header copy"));
            const auto path = test::makeSave({{"cant_join", {5, 214}}, {"header_copy", header}});
            const auto before = test::copyFile(path, "before.sav");
            std::vector<std::string> args{c.args.front(), path.string()};
            args.insert(args.end(), c.args.begin() + 1, c.args.end());
            const auto run = test::runSaveTool(args);
            ASSERT_EQ(run.status, 0) << run.out;
            EXPECT_RUBY_SEES(before, path, c.changes);
            // An earlier dump keeps every byte.
            const Pos stateStart = loadSave(path)->stateStart;
            const Bytes old = test::readBytes(before);
            const Bytes now = test::readBytes(path);
            EXPECT_TRUE(std::equal(old.begin(), old.begin() + stateStart - 1, now.begin()));
        }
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

// Standard output that fails (here a full disk) fails the command; after a write the
// status says the change was made all the same.
TEST(SaveTool, OutputThatCannotBeWrittenIsAnError)
{
    const struct {
        std::vector<std::string> args;
        int status;
        bool writes;
    } cases[] = {
        {{"show"}, 1, false},
        {{"backups"}, 1, false},
        {{"set", "gold=9"}, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const auto path = test::makeSave({{"gold", 5000}});
        std::string command =
            std::string("'") + KORVANTH_SAVE_TOOL + "' " + c.args.front() + " '" + path.string() + "'";
        for (std::size_t i = 1; i < c.args.size(); ++i)
            command += " " + c.args[i];
        const auto run = test::runCommand(command + " 2>&1 >/dev/full");
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_NE(run.out.find("无法输出结果：磁盘空间不足"), std::string::npos) << run.out;
        EXPECT_EQ(loadSave(path)->summary.gold, c.writes ? 9 : 5000);
    }
}

// A value asked for that the save holds no integer for: an error naming it, nothing written.
TEST(SaveTool, AValueTheSaveCannotHoldIsAnErrorNamingIt)
{
    const json scenarios[] = {
        {{"omit", {"gold"}}},
        {{"gold", 2.5}},                 // a Float, as other games of this engine keep
        {{"gold", {{"amount", 5000}}}},  // a Hash
    };
    for (const json& scenario : scenarios) {
        SCOPED_TRACE(scenario.dump());
        const auto path = test::makeSave(scenario);
        const auto before = test::copyFile(path, "before.sav");
        EXPECT_TRUE(json::parse(test::runSaveTool({"show", path.string()}).out)["gold"].is_null());
        const auto run = test::runSaveTool({"set", path.string(), "gold=1"});
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("金钱"), std::string::npos) << run.out;
        EXPECT_EQ(test::readBytes(path), test::readBytes(before));
        EXPECT_FALSE(std::filesystem::exists(backupFolderFor(path)));
        // The values it does hold can still be changed.
        ASSERT_EQ(test::runSaveTool({"set", path.string(), "training=5"}).status, 0);
        EXPECT_RUBY_SEES(before, path, (json{{"expbook", 5}}));
    }
}

// Every subcommand given what the save already holds writes nothing: no backup, no new file.
TEST(SaveTool, NothingChangedWritesNothing)
{
    const std::vector<std::string> cases[] = {
        {"set"},
        {"set", "gold=5000", "training=300", "talent=10"},
        {"general", "--name", "关羽", "wu=40", "weapon=284", "skills=4,10,11,12,13,14,15"},
        {"party", "7", "8", "9"},
        {"office", "7", "8", "9", "10"},
        {"unlock"},
        {"weapons", "14=9", "200=1", "259=99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.front() + " " + c.back());
        const auto path = test::makeSave({{"cant_join", {1}}});
        const Bytes before = test::readBytes(path);
        struct stat was {};
        ::stat(path.c_str(), &was);
        std::vector<std::string> args{c.front(), path.string()};
        args.insert(args.end(), c.begin() + 1, c.end());
        const auto run = test::runSaveTool(args);
        ASSERT_EQ(run.status, 0) << run.out;
        struct stat is {};
        ::stat(path.c_str(), &is);
        EXPECT_EQ(is.st_ino, was.st_ino);
        EXPECT_EQ(is.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
        EXPECT_EQ(test::readBytes(path), before);
        EXPECT_FALSE(std::filesystem::exists(backupFolderFor(path)));
    }
}

// A change writes its own value's bytes; the values beside it keep theirs.
TEST(SaveTool, AChangeRewritesOnlyItsOwnBytes)
{
    const auto path = test::makeSave({{"gold", 5000}, {"expbook", 300}});
    const auto before = test::copyFile(path, "before.sav");
    ASSERT_EQ(test::runSaveTool({"set", path.string(), "training=7", "gold=5000"}).status, 0);
    const auto save = loadSave(path);
    EXPECT_EQ(hexText(save->image.sliceAt(*save->markers.valuePos(Marker::Gold), 3)), "028813");  // Ruby's form
    EXPECT_EQ(hexText(save->image.sliceAt(*save->markers.valuePos(Marker::Expbook), 4)), "03070000");
    EXPECT_RUBY_SEES(before, path, (json{{"expbook", 7}}));

    // One weapon's quantity: the other entries keep Ruby's forms (200 as 01 C8, not 02 C8 00).
    const auto weaponsBefore = test::copyFile(path, "weapons.sav");
    ASSERT_EQ(test::runSaveTool({"weapons", path.string(), "14=10", "200=1", "259=99"}).status, 0);
    EXPECT_EQ(std::filesystem::file_size(path), std::filesystem::file_size(weaponsBefore) + 2);  // 14 in 02 0E 00
    EXPECT_RUBY_SEES(weaponsBefore, path, (json{{"weapons", {{14, 10}, {200, 1}, {259, 99}}}}));
}

}  // namespace
}  // namespace korvanth
