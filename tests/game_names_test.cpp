// korvanth-save with the game's own names: found beside the save, loose or packed, or
// named with --game; and the built-in names when the game's data is missing or broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "load/equipment_slots.h"
#include "support/fixtures.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

// What the command printed on stdout and on stderr, kept apart.
struct Output {
    int status = -1;
    json out;
    std::string errors;
};

Output run(const std::vector<std::string>& args)
{
    const fs::path errors = test::testFolder() / "stderr.txt";
    std::string command = "'" KORVANTH_SAVE_TOOL "'";
    for (const auto& arg : args) {
        command += " '" + arg + "'";
    }
    const auto ran = test::runCommand(command + " 2>'" + errors.string() + "'");
    const Bytes err = test::readBytes(errors);
    return Output{ran.status, json::parse(ran.out, nullptr, false), std::string(err.begin(), err.end())};
}

// The label the game's catalog gives an id of a column; null for one it does not name.
json labelOf(const json& catalog, const std::string& column, const json& id)
{
    for (const auto& row : catalog[column]) {
        if (row["id"] == id) {
            return row["name"];
        }
    }
    return nullptr;
}

// What "names" says of names from the game in folder, loose or packed: the game's file of
// each column, or the built-in names for the columns of builtIn.
json namesFrom(const fs::path& folder, bool packed, const std::vector<std::string>& builtIn = {})
{
    const std::pair<const char*, const char*> files[] = {
        {"weapon", "Weapons"},   {"shield", "Armors"}, {"helmet", "Armors"},  {"armour", "Armors"},
        {"accessory", "Armors"}, {"skill", "Skills"},  {"general", "Actors"}, {"item", "Items"},
    };
    json columns = json::object();
    for (const auto& [column, file] : files) {
        const fs::path read = packed ? folder / "Game.rgss3a" : folder / "Data" / (std::string(file) + ".rvdata2");
        columns[column] = std::find(builtIn.begin(), builtIn.end(), column) != builtIn.end()
                              ? json{{"source", "built-in"}}
                              : json{{"source", "game"}, {"file", read.string()}};
    }
    return {{"source", "game"}, {"folder", folder.string()}, {"columns", columns}};
}

// What "names" says of the built-in names.
json builtInNames()
{
    json columns = json::object();
    for (const char* column : {"weapon", "shield", "helmet", "armour", "accessory", "skill", "general", "item"}) {
        columns[column] = {{"source", "built-in"}};
    }
    return {{"source", "built-in"}, {"columns", columns}};
}

fs::path saveWithGame(const std::vector<std::string>& form)
{
    const fs::path save = test::fixture("game_names");
    test::makeGame(form, save.parent_path());
    return save;
}

TEST(GameNames, ShowNamesEveryItemAndSkillTheGameNames)
{
    const json catalog = test::expectedGameCatalog();
    for (const char* form : {"--loose", "--packed"}) {
        SCOPED_TRACE(form);
        const fs::path save = saveWithGame({form});
        const Output shown = run({"show", save.string()});
        ASSERT_EQ(shown.status, 0) << shown.errors;
        EXPECT_EQ(shown.errors, "");
        const json& out = shown.out;
        EXPECT_EQ(out["names"], namesFrom(save.parent_path(), std::string(form) == "--packed"));
        std::vector<std::string> names;
        for (const auto& general : out["generals"]) {
            names.push_back(general["name"]);
            for (const EquipmentSlot& equipment : kEquipmentSlotTable) {
                const std::string slot(equipment.key());
                const json& item = general["equipment"][slot];
                EXPECT_EQ(item["name"], labelOf(catalog, slot, item["id"])) << general["name"] << " " << slot;
            }
            for (const auto& skill : general["skills"]) {
                EXPECT_EQ(skill["name"], labelOf(catalog, "skill", skill["id"])) << general["name"];
            }
        }
        EXPECT_EQ(names, (std::vector<std::string>{"刘备", "关羽", "张飞", "诸葛瞻", "诸葛孔明"}));
        // A few by hand: a repeated name with its id, and ids the game does not name.
        EXPECT_EQ(out["generals"][1]["skills"][4], (json{{"id", 219}, {"name", "真·青龙〖将技〗 (219)"}}));
        EXPECT_EQ(out["generals"][2]["equipment"]["weapon"], (json{{"id", 144}, {"name", nullptr}}));
        const json party = {{{"code", 7}, {"name", "关羽 (2)"}},
                            {{"code", 11}, {"name", "诸葛瞻"}},
                            {{"code", 13}, {"name", "关羽 (8)"}}};
        EXPECT_EQ(out["party"], party);
    }
}

TEST(GameNames, CatalogPrintsTheNamesInUse)
{
    const fs::path save = saveWithGame({"--packed"});
    json expected = test::expectedGameCatalog();
    for (auto& general : expected["general"]) {
        general["code"] = general["id"].get<int>() + 5;
    }
    const json fromGame = namesFrom(save.parent_path(), true);
    const struct {
        std::vector<std::string> args;
        json names;
    } cases[] = {
        {{"catalog", save.string()}, fromGame},
        {{"catalog", "--game", save.parent_path().string()}, fromGame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Output printed = run(c.args);
        ASSERT_EQ(printed.status, 0) << printed.errors;
        EXPECT_EQ(printed.out["names"], c.names);
        json columns = printed.out;
        columns.erase("names");
        EXPECT_EQ(columns, expected);
    }
    // Without a save or a game: the built-in names, 58 generals among them.
    const Output builtIn = run({"catalog"});
    ASSERT_EQ(builtIn.status, 0);
    EXPECT_EQ(builtIn.out["names"], builtInNames());
    EXPECT_EQ(builtIn.out["general"].size(), 58u);
    EXPECT_EQ(builtIn.out["skill"][8], (json{{"id", 219}, {"name", "真·青龙〖将技〗 (219)"}}));
}

// A database with names that cannot be read keeps everything else: the entries left out are
// said once each on stderr, naming the file and the id, and the rest are the game's names.
TEST(GameNames, EntriesWithUnreadableNamesAreLeftOutAndSaidOnce)
{
    const fs::path save = saveWithGame({"--loose", "--odd-names"});
    const Output printed = run({"catalog", save.string()});
    ASSERT_EQ(printed.status, 0) << printed.errors;
    EXPECT_EQ(printed.errors,
              "korvanth-save: 游戏数据“Actors.rvdata2”中 id 3 的名称无法读取，已略去这一项，其余名称照常使用。\n"
              "korvanth-save: 游戏数据“Skills.rvdata2”中 id 9 的名称无法读取，已略去这一项，其余名称照常使用。\n"
              "korvanth-save: 游戏数据“Items.rvdata2”中 id 4 的名称无法读取，已略去这一项，其余名称照常使用。\n");
    EXPECT_EQ(printed.out["names"]["source"], "game");
    const json game = test::expectedGame(false, true);
    EXPECT_EQ(printed.out["skill"].size(), game["skills"].size());
    EXPECT_EQ(printed.out["item"], game["items"]);
    EXPECT_EQ(printed.out["weapon"][3], (json{{"id", 3}, {"name", "赤兔"}}));  // a name without an encoding
}

TEST(GameNames, AGeneralOnlyTheGameKnowsIsEditedAsAnyOther)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "--game" : "beside the save");
        const fs::path game = test::makeGame({"--loose"});
        const fs::path save = test::fixture("game_names");
        const fs::path before = test::copyFile(save, "before.sav");
        std::vector<std::string> args{"general", save.string(), "--name",     "诸葛瞻",
                                      "wu=90",   "shield=7",    "helmet=200", "skills=4,65,123,256,434"};
        if (named) {
            args.insert(args.end(), {"--game", game.string()});
        } else {
            fs::rename(game / "Data", save.parent_path() / "Data");
        }
        const Output edited = run(args);
        ASSERT_EQ(edited.status, 0) << edited.errors;
        EXPECT_EQ(edited.out["name"], "诸葛瞻");
        EXPECT_EQ(edited.out["equipment"]["shield"], (json{{"id", 7}, {"name", "铁盾"}}));
        EXPECT_RUBY_SEES(before, save,
                         (json{{"generals",
                                {{{"index", 5},
                                  {"param_plus", {0, 0, 90, 15, 20, 25, 30, 35}},
                                  {"equips", {300, 7, 200, 0, 0}},
                                  {"skills", {4, 65, 123, 256, 434}}}}}}));
    }
}

TEST(GameNames, TheGamesListsBoundWhatCanBeGiven)
{
    const fs::path save = saveWithGame({"--loose"});
    const Bytes original = test::readBytes(save);
    const std::vector<std::string> cases[] = {
        {"general", save.string(), "--name", "诸葛瞻", "skills=4,65,123,256,169"},        // a skill the game lacks
        {"general", save.string(), "--name", "诸葛瞻", "skills=4,65,123,256,64"},         // a story skill
        {"general", save.string(), "--name", "关羽", "skills=4,64,100,122,219,434,200"},  // 真·青龙 twice
        {"general", save.string(), "--name", "诸葛瞻", "weapon=14"},  // a built-in weapon the game lacks
        {"general", save.string(), "--name", "诸葛瞻", "shield=2"},   // a helmet
    };
    for (const auto& args : cases) {
        const Output refused = run(args);
        EXPECT_EQ(refused.status, 1) << args.back();
    }
    EXPECT_EQ(test::readBytes(save), original);
}

// No game data: the built-in names, said on stderr when a folder was named. A database file
// missing or broken costs its own names alone, and stderr names it and says which.
TEST(GameNames, MissingOrBrokenDataGivesTheBuiltInNamesWhereItIsAndSaysWhy)
{
    const std::string skillBroken = "游戏数据“" + (fs::path("Data") / "Skills.rvdata2").string() +
                                    "”已损坏或不是本游戏的数据（第 1 字节处）。技能名称改用内置名称表。\n";
    const std::string itemsMissing = "游戏数据“" + (fs::path("Data") / "Items.rvdata2").string() + "”缺失（";
    const std::string itemsInstead = "中没有它）。道具只显示编号（内置名称表中没有道具）。\n";
    const struct {
        const char* what;
        std::vector<std::string> form;               // the game beside the save
        std::function<void(const fs::path&)> spoil;  // of the save's folder
        bool named;                                  // --game, a folder without game data
        std::vector<std::string> builtInColumns;     // none: every name is built-in
        std::string says;
    } cases[] = {
        {"Skills broken",
         {"--loose"},
         [](const fs::path& game) { test::writeBytes(game / "Data" / "Skills.rvdata2", bytesOf("not a database")); },
         false,
         {"skill"},
         skillBroken},
        {"Items missing from Data",
         {"--loose"},
         [](const fs::path& game) { fs::remove(game / "Data" / "Items.rvdata2"); },
         false,
         {"item"},
         itemsMissing + "“Data”" + itemsInstead},
        {"Items missing from the archive",
         {"--packed", "--without", "Items"},
         {},
         false,
         {"item"},
         itemsMissing + "“Game.rgss3a”" + itemsInstead},
        {"a folder without game data", {"--loose"}, {}, true, {}, "未找到游戏数据：使用内置名称表\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path save = saveWithGame(c.form);
        const fs::path game = save.parent_path();
        if (c.spoil) {
            c.spoil(game);
        }
        std::vector<std::string> args{"show", save.string()};
        if (c.named) {
            args.insert(args.end(), {"--game", test::testFolder().string()});
        }
        const Output shown = run(args);
        ASSERT_EQ(shown.status, 0) << shown.errors;
        EXPECT_EQ(shown.errors, "korvanth-save: " + c.says);
        const json& generals = shown.out["generals"];
        if (c.builtInColumns.empty()) {
            EXPECT_EQ(shown.out["names"], builtInNames());
            EXPECT_EQ(generals.size(), 3u);  // the built-in names know 刘备, 关羽 and 张飞
            continue;
        }
        EXPECT_EQ(shown.out["names"], namesFrom(game, c.form[0] == "--packed", c.builtInColumns));
        // The other files' names are the game's: its five generals, and skill 4 is the game's
        // 普通攻击 unless the skills are lost.
        ASSERT_EQ(generals.size(), 5u);
        EXPECT_EQ(generals[3]["skills"][0],
                  (json{{"id", 4}, {"name", c.builtInColumns[0] == "skill" ? "剧情条件1" : "普通攻击"}}));
    }
    // No data anywhere near the save is the usual case and goes unremarked.
    const Output quiet = run({"show", test::fixture("typical").string()});
    EXPECT_EQ(quiet.errors, "");
}

}  // namespace
}  // namespace korvanth
