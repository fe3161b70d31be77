#include "load/game_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

json listed(const std::vector<GameEntry>& entries)
{
    json rows = json::array();
    for (const auto& entry : entries) {
        rows.push_back({{"id", entry.id}, {"name", entry.name}});
    }
    return rows;
}

json listed(const GameData& data)
{
    return {{"actors", listed(data.actors)},           {"weapons", listed(data.weapons)},
            {"skills", listed(data.skills)},           {"shields", listed(data.shields)},
            {"helmets", listed(data.helmets)},         {"armours", listed(data.armours)},
            {"accessories", listed(data.accessories)}, {"items", listed(data.items)}};
}

const json& expected()
{
    static const json rows = test::expectedGame();
    return rows;
}

// What a reader must list when one file's names could not be read: its lists empty.
json expectedWithout(GameDataFile file)
{
    json rows = expected();
    switch (file) {
    case GameDataFile::Actors: rows["actors"] = json::array(); break;
    case GameDataFile::Skills: rows["skills"] = json::array(); break;
    case GameDataFile::Weapons: rows["weapons"] = json::array(); break;
    case GameDataFile::Items: rows["items"] = json::array(); break;
    case GameDataFile::Armors:
        for (const char* slot : {"shields", "helmets", "armours", "accessories"}) {
            rows[slot] = json::array();
        }
        break;
    }
    return rows;
}

TEST(GameData, LooseAndPackedListExactlyTheGamesNames)
{
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "loose");
        const fs::path game = test::makeGame({packed ? "--packed" : "--loose"});
        const auto data = loadGameData(GameDataLocation{game, packed});
        ASSERT_TRUE(data.ok()) << data.failure().detail;
        EXPECT_EQ(listed(*data), expected());
        EXPECT_EQ(data->folder, game);
        EXPECT_EQ(data->packed, packed);
    }
}

TEST(GameData, TheRulesBehindTheLists)
{
    const auto data = loadGameData(GameDataLocation{test::makeGame({"--loose"}), false});
    ASSERT_TRUE(data.ok());
    const auto has = [](const std::vector<GameEntry>& rows, int id, const std::string& name) {
        return std::find(rows.begin(), rows.end(), GameEntry{id, name}) != rows.end();
    };
    const auto hasId = [](const std::vector<GameEntry>& rows, int id) {
        return std::any_of(rows.begin(), rows.end(), [id](const GameEntry& e) { return e.id == id; });
    };
    // Repeated names stay apart by id.
    EXPECT_TRUE(has(data->skills, 200, "真·青龙〖将技〗"));
    EXPECT_TRUE(has(data->skills, 219, "真·青龙〖将技〗"));
    EXPECT_TRUE(has(data->actors, 2, "关羽") && has(data->actors, 8, "关羽"));
    // Empty names are unused slots, nil elements gaps: neither is listed.
    EXPECT_FALSE(hasId(data->skills, 5) || hasId(data->skills, 3) || hasId(data->weapons, 3));
    // Ids past the one-byte integer form, and a name outside the basic plane.
    EXPECT_TRUE(has(data->skills, 434, "卧龙吟") && has(data->weapons, 300, "倚天剑"));
    EXPECT_TRUE(has(data->actors, 9, "𠮷川"));
    // An entry whose @id (700) is not its place (70) is listed by its place, as the game looks it up.
    EXPECT_TRUE(has(data->skills, 70, "借东风"));
    EXPECT_FALSE(hasId(data->skills, 700));
    // Armours go to their slot by @etype_id; types outside 1..4 go nowhere.
    EXPECT_EQ(listed(data->shields), json::parse(R"([{"id":1,"name":"藤甲盾"},{"id":7,"name":"铁盾"}])"));
    EXPECT_TRUE(has(data->helmets, 200, "白银狮子盔"));
    for (const auto* slot : {&data->shields, &data->helmets, &data->armours, &data->accessories}) {
        EXPECT_FALSE(hasId(*slot, 10) || hasId(*slot, 12));
    }
}

// --- where the data is found ---------------------------------------------------------

TEST(GameData, FoundBesideTheSaveOrUpToTwoFoldersAbove)
{
    const fs::path root = test::testFolder();
    const fs::path game = test::makeGame({"--packed"}, root / "game");
    fs::create_directories(game / "Save" / "slots" / "deeper");
    const struct {
        fs::path save;
        std::optional<GameDataLocation> found;
    } cases[] = {
        {game / "slot1.sav", GameDataLocation{game, true}},
        {game / "Save" / "slot1.sav", GameDataLocation{game, true}},
        {game / "Save" / "slots" / "slot1.sav", GameDataLocation{game, true}},
        {game / "Save" / "slots" / "deeper" / "slot1.sav", std::nullopt},
        {root / "elsewhere.sav", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findGameData(c.save), c.found) << c.save;
    }
}

TEST(GameData, WhichFormAFolderOffers)
{
    const fs::path root = test::testFolder();
    // Loose files win over the archive beside them: the engine reads them first.
    EXPECT_EQ(gameDataIn(test::makeGame({"--loose", "--packed"}, root / "both")),
              (GameDataLocation{root / "both", false}));
    // A Data folder missing a file gives way to the archive; without one it is the game's
    // still, the file missing; without any of the files it is no game's.
    const fs::path partial = test::makeGame({"--loose", "--packed"}, root / "partial");
    fs::remove(partial / "Data" / "Weapons.rvdata2");
    EXPECT_EQ(gameDataIn(partial), (GameDataLocation{partial, true}));
    fs::remove(partial / "Game.rgss3a");
    EXPECT_EQ(gameDataIn(partial), (GameDataLocation{partial, false}));
    for (const GameDataFile file : kGameDataFiles) {
        fs::remove(partial / "Data" / fileNameOf(file));
    }
    fs::create_directories(partial / "Data" / "Maps");
    EXPECT_EQ(gameDataIn(partial), std::nullopt);
    // A folder named like a file is not one.
    fs::create_directories(root / "odd" / "Game.rgss3a");
    EXPECT_EQ(gameDataIn(root / "odd"), std::nullopt);
}

TEST(GameData, AGameFolderGivenOverridesTheSearch)
{
    const fs::path root = test::testFolder();
    const fs::path besideSave = test::makeGame({"--loose"}, root / "near");
    const fs::path chosen = test::makeGame({"--packed"}, root / "chosen");
    const auto data = loadGameDataFor(besideSave / "slot1.sav", chosen);
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(data->folder, chosen);
    EXPECT_TRUE(data->packed);

    const auto found = loadGameDataFor(besideSave / "slot1.sav");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found->folder, besideSave);

    // A folder given that holds no data is not searched around.
    const auto none = loadGameDataFor(besideSave / "slot1.sav", root);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.failure().kind, FailureKind::GameDataNotFound);
    EXPECT_EQ(none.failure().path, root);

    const auto nowhere = loadGameDataFor(root / "alone" / "slot1.sav");
    ASSERT_FALSE(nowhere.ok());
    EXPECT_EQ(nowhere.failure().kind, FailureKind::GameDataNotFound);
    EXPECT_EQ(nowhere.failure().path, root / "alone");
}

// --- bad data --------------------------------------------------------------------------

// Writes a Ruby value as a database file; the game's classes come from make_game.rb.
void writeRubyDump(const fs::path& file, const std::string& expression)
{
    const std::string script = "require '" + std::string(KORVANTH_FIXTURES_DIR) +
                               "/make_game'; File.binwrite(ARGV[0], Marshal.dump(" + expression + "))";
    const auto run =
        test::runCommand(std::string(KORVANTH_RUBY) + " -e \"" + script + "\" '" + file.string() + "' 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
}

// A database file that is not the game's costs its own names; the other files are read.
TEST(GameData, ABrokenOrForeignDatabaseFileCostsOnlyItsOwnNames)
{
    const fs::path pristine = test::makeGame({"--loose"});
    const Bytes skills = test::readBytes(pristine / "Data" / "Skills.rvdata2");
    const fs::path save = test::fixture("typical");
    Bytes garbled = skills;
    for (std::size_t i = skills.size() / 3; i < skills.size() / 3 + 64; ++i) {
        garbled[i] = 0xFF;
    }
    const struct {
        const char* what;
        std::function<void(const fs::path&)> spoil;  // writes the bad Skills.rvdata2
    } cases[] = {
        {"empty", [](const fs::path& f) { test::writeBytes(f, {}); }},
        {"truncated", [&](const fs::path& f) { test::writeBytes(f, Bytes(skills.begin(), skills.end() - 40)); }},
        {"garbled", [&](const fs::path& f) { test::writeBytes(f, garbled); }},
        {"text", [](const fs::path& f) { test::writeBytes(f, bytesOf("Skills, not dumped")); }},
        {"a save", [&](const fs::path& f) { fs::copy_file(save, f, fs::copy_options::overwrite_existing); }},
        {"weapons in its place",
         [&](const fs::path& f) {
             fs::copy_file(pristine / "Data" / "Weapons.rvdata2", f, fs::copy_options::overwrite_existing);
         }},
        {"not an Array", [](const fs::path& f) { writeRubyDump(f, "{ 1 => RPG::Skill.new(1, '火计') }"); }},
        {"Integers for entries", [](const fs::path& f) { writeRubyDump(f, "[nil, 1, 2]"); }},
        {"an entry of another class", [](const fs::path& f) { writeRubyDump(f, "[nil, RPG::Weapon.new(1, '剑')]"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path game = test::makeGame({"--loose"});
        const fs::path file = game / "Data" / "Skills.rvdata2";
        c.spoil(file);
        const auto data = loadGameData(GameDataLocation{game, false});
        ASSERT_TRUE(data.ok());
        EXPECT_EQ(listed(*data), expectedWithout(GameDataFile::Skills));
        ASSERT_EQ(data->problems.size(), 1u);
        const Failure& reason = data->problems[0].reason;
        EXPECT_EQ(data->problems[0].file, GameDataFile::Skills);
        EXPECT_EQ(reason.kind, FailureKind::GameDataBroken);
        EXPECT_EQ(reason.path, file);
        EXPECT_EQ(reason.entry, "Data\\Skills.rvdata2");
        EXPECT_FALSE(reason.detail.empty());
    }
}

// A game without one of the files (a patch left it out, say) keeps the names of the others,
// loose or packed; the file is said to be missing, not broken.
TEST(GameData, AMissingFileCostsOnlyItsOwnNames)
{
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "loose");
        const fs::path game = test::makeGame(packed ? std::vector<std::string>{"--packed", "--without", "Items"}
                                                    : std::vector<std::string>{"--loose"});
        if (!packed) {
            fs::remove(game / "Data" / "Items.rvdata2");
        }
        const auto data = loadGameDataFor(game / "slot1.sav");
        ASSERT_TRUE(data.ok()) << data.failure().detail;
        EXPECT_EQ(listed(*data), expectedWithout(GameDataFile::Items));
        ASSERT_EQ(data->problems.size(), 1u);
        const Failure& reason = data->problems[0].reason;
        EXPECT_EQ(data->problems[0].file, GameDataFile::Items);
        EXPECT_EQ(reason.kind, FailureKind::GameDataMissing);
        EXPECT_EQ(reason.entry, "Data\\Items.rvdata2");
        EXPECT_EQ(reason.path, packed ? game / "Game.rgss3a" : game / "Data");
    }
}

// Real databases hold names without an encoding (ASCII-8BIT), most often an unused entry's
// empty name: read as UTF-8 where the bytes are. A name that cannot be read costs its entry
// only, and is told once; the rest of every file is kept, loose or packed.
TEST(GameData, NamesWithoutAnEncodingAreReadAndUnreadableOnesLeftOut)
{
    const json expectedOdd = test::expectedGame(false, true);
    const std::vector<LeftOutEntry> leftOut{
        {GameDataFile::Actors, 3, "no text"},
        {GameDataFile::Skills, 9, "not UTF-8"},
        {GameDataFile::Items, 4, "not UTF-8"},
    };
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "loose");
        const fs::path game = test::makeGame({packed ? "--packed" : "--loose", "--odd-names"});
        const auto data = loadGameData(GameDataLocation{game, packed});
        ASSERT_TRUE(data.ok()) << data.failure().detail;
        EXPECT_EQ(listed(*data), expectedOdd);
        EXPECT_EQ(data->leftOut, leftOut);
    }
    const auto hasId = [](const json& rows, int id) {
        return std::any_of(rows.begin(), rows.end(), [id](const json& row) { return row["id"] == id; });
    };
    // The fixture holds what it claims: 赤兔 and 马超 read, 张飞 (3) and 火计 (9) gone.
    EXPECT_TRUE(hasId(expectedOdd["weapons"], 3) && hasId(expectedOdd["actors"], 5));
    EXPECT_FALSE(hasId(expectedOdd["actors"], 3) || hasId(expectedOdd["skills"], 9));
}

// An archive whose entry table cannot be read costs every name; files garbled inside a
// sound table cost their own names only.
TEST(GameData, BrokenArchivesFail)
{
    const struct {
        const char* what;
        std::function<Bytes(Bytes)> spoil;
        bool whole;         // the archive fails, not files in it
        const char* entry;  // of the failure, when whole
    } cases[] = {
        {"truncated", [](Bytes b) { return Bytes(b.begin(), b.begin() + static_cast<long>(b.size() / 2)); }, true,
         "Data\\Skills.rvdata2"},  // the first file cut off
        {"foreign", [](const Bytes&) { return bytesOf("PK\x03\x04 a zip, say"); }, true, ""},
        {"its files garbled",
         [](Bytes b) {
             for (std::size_t i = b.size() - 2000; i < b.size() - 1000; ++i) {
                 b[i] ^= 0x5A;
             }
             return b;
         },
         false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path game = test::makeGame({"--packed"});
        const fs::path file = game / "Game.rgss3a";
        test::writeBytes(file, c.spoil(test::readBytes(file)));
        const auto data = loadGameDataFor(game / "slot1.sav");
        if (c.whole) {
            ASSERT_FALSE(data.ok());
            EXPECT_EQ(data.failure().kind, FailureKind::GameArchiveBroken);
            EXPECT_EQ(data.failure().path, file);
            EXPECT_EQ(data.failure().entry, c.entry);
            continue;
        }
        ASSERT_TRUE(data.ok());
        ASSERT_FALSE(data->problems.empty());
        EXPECT_LT(data->problems.size(), kGameDataFiles.size());
        for (const GameFileProblem& problem : data->problems) {
            EXPECT_EQ(problem.reason.kind, FailureKind::GameDataBroken);
            EXPECT_EQ(problem.reason.path, file);
            EXPECT_EQ(problem.reason.entry, archiveNameOf(problem.file));
        }
    }
}

}  // namespace
}  // namespace korvanth
