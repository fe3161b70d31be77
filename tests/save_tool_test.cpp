// The headless command, run as a player would run it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "core/utf8.h"
#include "disk/backups.h"
#include "load/load_save.h"
#include "support/fixtures.h"
#include "support/unlock_cases.h"

namespace korvanth {
namespace {

using test::json;

TEST(SaveTool, ShowPrintsWhatTheWindowShows)
{
    // Gold 120, training 70000, talent limit 12, a party of two, an office of five, no weapons.
    const auto path = test::fixture("headless_show");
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
    const auto path = test::fixture("typical");  // gold 5000, training 300, talent limit 10
    const auto before = test::copyFile(path, "before.sav");
    const auto set = test::runSaveTool({"set", path.string(), "gold=123456", "talent=33"});
    ASSERT_EQ(set.status, 0) << set.out;
    EXPECT_EQ(json::parse(set.out), (json{{"gold", 123456}, {"training", 300}, {"talentLimit", 33}}));
    EXPECT_RUBY_SEES(before, path, (json{{"gold", 123456}, {"jm_size_max", 33}}));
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
    const auto path = test::fixture("typical");
    const auto original = test::readBytes(path);
    const std::vector<std::string> cases[] = {
        {"set", path.string(), "gold=12x"},
        {"set", path.string(), "silver=5"},
        {"set", path.string(), "gold=1", "gold=2"},
        {"set", path.string() + ".missing", "gold=1"},
        {"show", test::testFolder().string()},
        // Command lines that cannot be read: status 1 and one line too, as every error.
        {"set"},
        {"frobnicate", path.string()},
        {"show", path.string(), "--row", "1"},
        {"--bogus"},
    };
    for (const auto& args : cases) {
        const auto run = test::runSaveTool(args);
        EXPECT_EQ(run.status, 1) << args.back();
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_EQ(run.out.rfind("korvanth-save: ", 0), 0u) << run.out;
    }
    EXPECT_EQ(test::readBytes(path), original);
}

// Out of range is refused with the range, never brought into it: the window clamps as
// the player types, a script must learn that its value was not taken. Every number is read
// whole, past 32 and 64 bits too, and refused as typed: 2^32 + 7 is never taken for 7.
TEST(SaveTool, ValuesOutOfRangeAreRefusedWithTheRange)
{
    const auto path = test::fixture("typical");
    const auto original = test::readBytes(path);
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"set", path.string(), "gold=1000000"}, "金钱必须在 0 到 999999 之间，不能是 1000000。"},
        {{"set", path.string(), "gold=-1"}, "金钱必须在 0 到 999999 之间，不能是 -1。"},
        {{"set", path.string(), "training=16777216"}, "练兵值必须在 0 到 16777215 之间，不能是 16777216。"},
        {{"set", path.string(), "talent=5", "talent=91"}, nullptr},  // a repeat, refused before any range
        {{"set", path.string(), "gold=5", "talent=91"}, "天赋数上限必须在 0 到 90 之间，不能是 91。"},
        {{"general", path.string(), "--row", "1", "wu=101"}, "武必须在 0 到 100 之间，不能是 101。"},
        {{"general", path.string(), "--row", "1", "gong=-5"}, "攻必须在 0 到 100 之间，不能是 -5。"},
        {{"set", path.string(), "gold=18446744073709551621"},
         "金钱必须在 0 到 999999 之间，不能是 18446744073709551621。"},
        {{"party", path.string(), "4294967303", "8"}, "武将代码必须在 0 到 2147483647 之间，不能是 4294967303。"},
        {{"office", path.string(), "7", "99999999999"}, "武将代码必须在 0 到 2147483647 之间，不能是 99999999999。"},
        {{"general", path.string(), "--row", "4294967297", "wu=1"}, "没有第 4294967297 行武将（共 4 行）。"},
        {{"general", path.string(), "--row", "0", "wu=1"}, "没有第 0 行武将（共 4 行）。"},
        {{"general", path.string(), "--name", "关羽", "weapon=4294967310"},
         "兵器必须在 0 到 2147483647 之间，不能是 4294967310。"},
        {{"general", path.string(), "--name", "关羽", "skills=4,4294967306"},
         "技能必须在 0 到 2147483647 之间，不能是 4294967306。"},
        {{"weapons", path.string(), "4294967310=1"}, "ID必须在 0 到 2147483647 之间，不能是 4294967310。"},
        {{"weapons", path.string(), "14=4294967305"}, "数量必须在 -2147483648 到 2147483647 之间，不能是 4294967305。"},
    };
    for (const auto& c : cases) {
        const auto run = test::runSaveTool(c.args);
        EXPECT_EQ(run.status, 1) << c.args.back();
        if (c.said != nullptr) {
            EXPECT_EQ(run.out, std::string("korvanth-save: ") + c.said + "\n");
        }
    }
    EXPECT_EQ(test::readBytes(path), original);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".backups"));
}

}  // namespace
}  // namespace korvanth

namespace korvanth {
namespace {

TEST(SaveTool, ShowListsGeneralsRostersLocksAndWeapons)
{
    // Party 邓艾 刘备, office 关羽, join locks on 5 and 214, weapons 14 and 259.
    const auto path = test::fixture("headless_show_rosters");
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
    EXPECT_EQ(test::idsOf(first["skills"]), ruby["generals"][0]["skills"]);
    EXPECT_EQ(first["attributes"]["wu"], ruby["generals"][0]["param_plus"][2]);
    EXPECT_EQ(first["equipment"]["weapon"]["id"], ruby["generals"][0]["equips"][0]);
    // "position" counts the file's first byte as 1: the general's name begins at that byte.
    const Bytes bytes = test::readBytes(path);
    const auto name = first["name"].get<std::string>();
    const auto at = first["position"].get<std::size_t>() - 1;
    ASSERT_LE(at + name.size(), bytes.size());
    EXPECT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + name.size())),
              name);
    // Without the game's data, the built-in names: an id they do not name has none.
    EXPECT_EQ(out["names"]["source"], "built-in");
    EXPECT_EQ(out["names"]["columns"]["skill"], (json{{"source", "built-in"}}));
    EXPECT_EQ(first["skills"][0], (json{{"id", 4}, {"name", "剧情条件1"}}));
    EXPECT_EQ(first["equipment"]["helmet"], (json{{"id", 205}, {"name", nullptr}}));
}

// header_copy: a header dump that holds a copy of the party and the generals, every value
// other than the state's. The game loads the last dump, and so the editor reads and writes
// only that.
TEST(SaveTool, ShowReadsTheStateTheGameLoadsNotTheHeadersCopy)
{
    const auto path = test::fixture("header_copy", "save.sav");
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
        EXPECT_EQ(test::idsOf(out["generals"][i]["skills"]), ruby["generals"][i]["skills"]);
    }
}

TEST(SaveTool, EditCommandsWriteWhatRubyThenReads)
{
    struct Case {
        std::vector<std::string> args;
        json changes;
    };
    const Case cases[] = {
        {{"general", "--name", "关羽", "wu=100", "gong=7", "weapon=0", "armour=111", "skills=4,10,11,12,13,14,15,169"},
         {{"generals",
           {{{"index", 3},
             {"param_plus", {10, 0, 100, 12, 8, 30, 22, 7}},
             {"equips", {0, 120, 0, 111, 0}},
             {"skills", {4, 10, 11, 12, 13, 14, 15, 169}}}}}}},
        {{"general", "--row", "1", "skills=4,9,26,200,300,118,120"},
         {{"generals", {{{"index", 2}, {"skills", {4, 9, 26, 200, 300, 118, 120}}}}}}},
        {{"party", "7", "214", "8"}, {{"party", {2, 214, 3}}, {"battle_members_count", 3}}},
        // Shorter lists remove: 刘备's 200 (not a story skill), all but one member.
        {{"general", "--row", "1", "skills=4,9,26,300"}, {{"generals", {{{"index", 2}, {"skills", {4, 9, 26, 300}}}}}}},
        {{"party", "8"}, {{"party", {3}}, {"battle_members_count", 1}}},
        {{"office"}, {{"office", json::array()}}},
        {{"office", "215", "10"}, {{"office", {215, 5}}}},
        {{"unlock"}, {{"cant_join", {1, 1}}}},
        {{"weapons", "14=99", "578=1"}, {{"weapons", {{14, 99}, {578, 1}}}}},
        {{"set", "gold=1234", "training=70000"}, {{"gold", 1234}, {"expbook", 70000}}},
    };
    // Each edit on a save of one dump and on one whose header holds a copy of the party.
    for (const std::string fixture : {"locked_5_214", "locked_5_214_header_copy"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.args.front() + " " + c.args.back() + " on " + fixture);
            const auto path = test::fixture(fixture);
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
            EXPECT_TRUE(std::equal(old.begin(), old.begin() + stateStart, now.begin()));
        }
    }
}

TEST(SaveTool, EditCommandsRefuseWhatTheWindowWouldRefuse)
{
    const auto path = test::fixture("typical");
    const auto original = test::readBytes(path);
    struct Case {
        std::vector<std::string> args;  // after the command's name and the file
        const char* says;               // the one line on stderr, after "korvanth-save: "
    };
    const Case cases[] = {
        {{"general", "--name", "关羽", "skills=4,10"}, "第 3 个技能“剧情条件8”是剧情技能，不能删除。"},
        {{"party"}, "队伍至少要有 1 名武将，不能删除最后一名。"},
        {{"general", "--name", "关羽", "skills=5,10,11,12,13,14,15"}, "第 1 个技能“剧情条件1”是剧情技能，不能替换。"},
        {{"general", "--name", "关羽", "skills=4,10,11,12,13,14,15,60"}, "“柴火计〖策略〗”是剧情技能，不能选用。"},
        {{"general", "--name", "关羽", "skills=4,10,11,12,13,14,15,169,219"}, "不能加入相同技能"},  // one name twice
        {{"general", "--name", "关羽", "weapon=12345"}, "装备 12345 不在兵器的装备列表中。"},
        {{"general", "--name", "曹操", "wu=1"}, "存档中没有武将“曹操”。"},
        {{"general", "--row", "9", "wu=1"}, "没有第 9 行武将（共 4 行）。"},
        {{"party", "7", "7"}, "不能加入相同人物"},
        {{"party", "7", "8", "9", "10", "11", "12", "13", "14"}, "队伍最多 7 名武将，不能再增加。"},
        {{"office", "6"}, "武将代码 6 不在武将池中。"},
        {{"weapons", "14=100"}, "武器 14 的数量必须在 1 到 99 之间。"},
        {{"weapons", "15=1"}, "武器 15 不在武器池中。"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{c.args.front(), path.string()};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        SCOPED_TRACE(args.back());
        const auto run = test::runSaveTool(args);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, "korvanth-save: " + std::string(c.says) + "\n");
    }
    EXPECT_EQ(test::readBytes(path), original);
}

TEST(SaveTool, ACodeOfAMemberAlreadyThereKeepsThatMember)
{
    // Game id 118 shows the code 123, which for a new member would mean game id 123.
    const auto path = test::fixture("office_118_2");
    const auto before = test::copyFile(path, "before.sav");
    const auto run = test::runSaveTool({"office", path.string(), "7", "123", "8"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_RUBY_SEES(before, path, (json{{"office", {2, 118, 3}}}));
}

// Standard output that fails (a full disk, a closed pipe, none at all) fails the command;
// after a write the status says the change was made all the same.
TEST(SaveTool, OutputThatCannotBeWrittenIsAnError)
{
    const struct {
        std::vector<std::string> args;
        int status;
        bool writes;
        const char* output;  // how standard output fails
        const char* says;
    } cases[] = {
        {{"show"}, 1, false, ">/dev/full", "磁盘空间不足"},
        {{"backups"}, 1, false, ">/dev/full", "磁盘空间不足"},
        {{"set", "gold=9"}, 4, true, ">/dev/full", "磁盘空间不足"},
        {{"--help"}, 1, false, ">/dev/full", "磁盘空间不足"},
        {{"--version"}, 1, false, ">/dev/full", "磁盘空间不足"},
        // A pipe whose reader has gone: an output error, not the signal's status.
        {{"set", "gold=9"}, 4, true, "| true", "输出已被关闭"},
        {{"set", "gold=9"}, 4, true, ">&-", "输出未打开或已被关闭"},
        {{"show"}, 1, false, ">&-", "输出未打开或已被关闭"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.output);
        const auto path = test::fixture("typical", "save.sav");
        std::string command = std::string("'") + KORVANTH_SAVE_TOOL + "' " + c.args.front();
        if (c.args.front()[0] != '-') {
            command += " '" + path.string() + "'";
        }
        for (std::size_t i = 1; i < c.args.size(); ++i)
            command += " " + c.args[i];
        const std::filesystem::path err = path.parent_path() / "stderr.txt";
        const std::filesystem::path status = path.parent_path() / "status.txt";
        // The command starts once the reader of a pipe has gone; its own status is kept aside.
        const bool piped = std::string_view(c.output) == "| true";
        (void)test::runCommand("(sleep 0.2; " + command + " 2>'" + err.string() + "' " + (piped ? "" : c.output) +
                               "; echo $? >'" + status.string() + "')" + (piped ? " | true" : ""));
        const Bytes saidBytes = test::readBytes(err);
        const std::string said(saidBytes.begin(), saidBytes.end());
        const Bytes statusText = test::readBytes(status);
        EXPECT_EQ(std::stoi(std::string(statusText.begin(), statusText.end())), c.status) << said;
        EXPECT_NE(said.find(std::string("无法输出结果：") + c.says), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(loadSave(path)->summary.gold, c.writes ? 9 : 5000);
    }
}

// A value asked for that the save holds no integer for: an error naming it, nothing written.
TEST(SaveTool, AValueTheSaveCannotHoldIsAnErrorNamingIt)
{
    // No gold at all; a Float and a Hash, as other games of this engine keep it.
    for (const char* scenario : {"no_gold", "gold_float", "gold_hash"}) {
        SCOPED_TRACE(scenario);
        const auto path = test::fixture(scenario);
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
        const auto path = test::fixture("locked_1", "save.sav");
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
    const auto path = test::fixture("typical", "save.sav");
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

// Linux lets a file name hold any bytes. One that is not UTF-8 is printed with U+FFFD where
// it cannot be read, in the JSON and in the error lines alike: never an internal error, and
// the status is the command's own.
TEST(SaveTool, NamesThatAreNotUtf8ArePrintedWithReplacementCharacters)
{
    const std::string fffd = "\xEF\xBF\xBD";
    const std::filesystem::path root = test::testFolder();
    std::filesystem::rename(test::makeGame({"--loose"}), root / "game\xFF");
    const std::filesystem::path save = root / "game\xFF" / "slot\xFE.sav";
    std::filesystem::copy_file(test::fixture("game_names"), save);
    const Bytes original = test::readBytes(save);
    const std::string folder = root.string() + "/game" + fffd;
    const std::string backup = folder + "/slot" + fffd + ".sav.backups/slot" + fffd + "-";

    const struct {
        std::vector<std::string> args;
        int status;
        std::function<void(const std::string&)> check;  // of what was printed
    } cases[] = {
        {{"set", save.string(), "gold=7"}, 0, [](const std::string& out) { EXPECT_EQ(json::parse(out)["gold"], 7); }},
        {{"backups", save.string()},
         0,
         [&](const std::string& out) {
             EXPECT_EQ(json::parse(out)[0]["path"].get<std::string>().rfind(backup, 0), 0u) << out;
         }},
        {{"restore", save.string()},
         0,
         [&](const std::string& out) {
             EXPECT_EQ(json::parse(out)["restored"]["path"].get<std::string>().rfind(backup, 0), 0u) << out;
             EXPECT_EQ(test::readBytes(save), original);
         }},
        {{"show", save.string()},
         0,
         [&](const std::string& out) { EXPECT_EQ(json::parse(out)["names"]["folder"], folder); }},
        {{"show", (root / "lost\xFE.sav").string()},
         1,
         [&](const std::string& out) {
             EXPECT_EQ(out, "korvanth-save: 无法读取存档“lost" + fffd + ".sav”：没有这个文件或文件夹。\n");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const auto run = test::runSaveTool(c.args);
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_TRUE(isValidUtf8(bytesOf(run.out))) << run.out;
        c.check(run.out);
    }
}

TEST(SaveTool, UnlockLiftsEveryStoryLock)
{
    for (const auto& c : test::kUnlockCases) {
        SCOPED_TRACE(c.what);
        const auto path = test::fixture(c.fixture);
        const auto before = test::copyFile(path, "before.sav");
        const auto run = test::runSaveTool({"unlock", path.string()});
        EXPECT_EQ(test::unlockAmiss(c, run.status == 0, run.out, before, path), "");
    }
}

}  // namespace
}  // namespace korvanth
