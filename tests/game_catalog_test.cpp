// The game's database made into the names a save is read and edited with, and the choice
// between those and the built-in names.
#include "load/game_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "edit/edit_operations.h"
#include "load/load_save.h"
#include "support/fixtures.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using data::Catalog;
using data::CatalogColumn;
using test::json;

std::shared_ptr<const Catalog> gameCatalog()
{
    static const auto catalog = [] {
        const auto game = loadGameData(GameDataLocation{test::makeGame({"--loose"}), false});
        EXPECT_TRUE(game.ok());
        return catalogOf(*game);
    }();
    return catalog;
}

json shown(const Catalog& catalog)
{
    json columns;
    for (std::size_t c = 0; c < data::kCatalogColumnCount; ++c) {
        const auto column = static_cast<CatalogColumn>(c);
        json rows = json::array();
        for (const auto& row : catalog.column(column)) {
            rows.push_back({{"id", row.id}, {"name", catalog.label(column, row)}});
        }
        columns[std::string(data::kCatalogColumnKeys[c])] = rows;
    }
    return columns;
}

TEST(GameCatalog, HoldsExactlyTheGamesEntriesAndTellsRepeatedNamesApartById)
{
    const Catalog& catalog = *gameCatalog();
    EXPECT_EQ(catalog.source(), Catalog::Source::Game);
    EXPECT_EQ(shown(catalog), test::expectedGameCatalog());
    // The label carries the id; the name the editing rules compare does not.
    EXPECT_EQ(catalog.labelOf(CatalogColumn::Skill, 219), "真·青龙〖将技〗 (219)");
    EXPECT_EQ(catalog.nameOf(CatalogColumn::Skill, 219), "真·青龙〖将技〗");
    EXPECT_EQ(catalog.labelOf(CatalogColumn::Skill, 434), "卧龙吟");
    EXPECT_EQ(catalog.labelOf(CatalogColumn::Skill, 169), "169");  // the game has no skill 169
    EXPECT_EQ(catalog.memberLabel(8), "关羽 (8)");
    EXPECT_EQ(catalog.memberName(8), "关羽");
    EXPECT_EQ(catalog.memberLabel(11), "未知 (11)");
    EXPECT_EQ(catalog.memberName(11), "未知");
    // Built-in names repeat too; they are labelled the same way.
    EXPECT_EQ(Catalog::builtIn()->labelOf(CatalogColumn::Skill, 406), "豪风〖将技〗 (406)");
    EXPECT_EQ(Catalog::builtIn()->labelOf(CatalogColumn::Shield, 241), "皮盾");
}

TEST(GameCatalog, SearchesTheBuiltInNamesFirstThenTheGamesOthersOnce)
{
    const auto names = gameCatalog()->searchNames();
    const auto builtIn = Catalog::builtIn()->searchNames();
    ASSERT_EQ(names.size(), builtIn.size() + 4);
    EXPECT_TRUE(std::equal(builtIn.begin(), builtIn.end(), names.begin()));
    // 刘备, 关羽 (twice in the game) and 张飞 are built-in names already.
    EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(builtIn.size()), names.end()),
              (std::vector<std::string>{"诸葛瞻", "马云騄", "𠮷川", "诸葛孔明"}));
}

TEST(GameCatalog, EditingRulesHoldWithTheGamesNames)
{
    const Catalog& catalog = *gameCatalog();
    // Two skills of one name are still one skill too many.
    const auto twice = appendSkill(catalog, {4, 200}, 219);
    ASSERT_FALSE(twice.ok());
    EXPECT_EQ(twice.failure().kind, RefusalKind::DuplicateSkill);
    EXPECT_EQ(twice.failure().name, "真·青龙〖将技〗");
    // Story skills below 65 stay in the pool but are never given; skills the game lacks never are.
    EXPECT_TRUE(catalog.holds(CatalogColumn::Skill, 64));
    EXPECT_EQ(appendSkill(catalog, {4}, 64).failure().kind, RefusalKind::ProtectedPoolSkill);
    EXPECT_EQ(appendSkill(catalog, {4}, 169).failure().kind, RefusalKind::SkillNotInPool);
    EXPECT_EQ(appendSkill(catalog, {4}, 65).value(), (SkillList{4, 65}));
    // Equipment: the slot's items, the general's own id, nothing else.
    EXPECT_EQ(chooseEquipment(catalog, 1, 0, 7).value(), 7);
    EXPECT_FALSE(chooseEquipment(catalog, 1, 0, 2).ok());   // 铁盔 is a helmet
    EXPECT_FALSE(chooseEquipment(catalog, 0, 0, 14).ok());  // a built-in weapon the game lacks
    EXPECT_EQ(chooseEquipment(catalog, 0, 144, 144).value(), 144);
    // Two actors of one name are one general for the rosters.
    EXPECT_EQ(addMember(catalog, SavePart::Party, {2}, 8).failure().kind, RefusalKind::DuplicateGeneral);
}

TEST(GameCatalog, ReadsEveryGeneralTheGameKnowsAndNamesTheMembers)
{
    const fs::path save = test::fixture("game_names");
    const auto loaded = loadSave(save, gameCatalog());
    ASSERT_TRUE(loaded.ok());
    std::vector<std::string> names;
    for (const auto& general : loaded->generals) {
        names.push_back(general.name);
        EXPECT_TRUE(general.layout.complete()) << general.name;
    }
    // 孔明 lies inside 诸葛孔明 but is no general of this save.
    EXPECT_EQ(names, (std::vector<std::string>{"刘备", "关羽", "张飞", "诸葛瞻", "诸葛孔明"}));
    EXPECT_EQ(loaded->generals[3].values.skills, (SkillList{4, 65, 123, 256}));
    ASSERT_TRUE(loaded->rosters.party);
    std::vector<std::string> party;
    for (const auto id : loaded->rosters.party->values) {
        party.push_back(loaded->catalog->memberLabel(id));
    }
    EXPECT_EQ(party, (std::vector<std::string>{"关羽 (2)", "诸葛瞻", "关羽 (8)"}));
    // The built-in names find only the generals they know.
    EXPECT_EQ(loadSave(save)->generals.size(), 3u);
}

// ---- choosing the catalog --------------------------------------------------------------

TEST(ChooseCatalog, TheGamesNamesWhereverTheDataIsFound)
{
    const fs::path root = test::testFolder();
    const fs::path loose = test::makeGame({"--loose"}, root / "loose");
    const fs::path packed = test::makeGame({"--packed"}, root / "packed");
    fs::create_directories(packed / "Save" / "slots");
    const struct {
        fs::path save;
        std::optional<fs::path> game;
        fs::path folder;
    } cases[] = {
        {loose / "slot1.sav", std::nullopt, loose},
        {packed / "Save" / "slots" / "slot1.sav", std::nullopt, packed},
        {root / "elsewhere.sav", packed, packed},
    };
    for (const auto& c : cases) {
        const CatalogChoice choice = chooseCatalog(c.save, c.game);
        EXPECT_FALSE(choice.fallback) << c.save;
        EXPECT_EQ(choice.catalog->folder(), c.folder);
        EXPECT_EQ(shown(*choice.catalog), test::expectedGameCatalog()) << c.save;
    }
}

// The columns each database file gives.
std::vector<CatalogColumn> columnsOf(GameDataFile file)
{
    switch (file) {
    case GameDataFile::Actors: return {CatalogColumn::General};
    case GameDataFile::Skills: return {CatalogColumn::Skill};
    case GameDataFile::Weapons: return {CatalogColumn::Weapon};
    case GameDataFile::Armors:
        return {CatalogColumn::Shield, CatalogColumn::Helmet, CatalogColumn::Armour, CatalogColumn::Accessory};
    case GameDataFile::Items: return {CatalogColumn::Item};
    }
    return {};
}

// No database, or an archive that cannot be read: every name is the built-in one, and the
// reason. A database file missing or broken: its own columns hold the built-in names, the
// others the game's, and the file and the reason are told.
TEST(ChooseCatalog, NoDataOrBadDataGivesTheBuiltInNamesWhereItIsAndTheReason)
{
    const fs::path root = test::testFolder();
    const auto corrupt = [](const fs::path& file, const std::function<void(Bytes&)>& change) {
        Bytes bytes = test::readBytes(file);
        change(bytes);
        test::writeBytes(file, bytes);
    };
    const struct {
        const char* what;
        std::vector<std::string> form;
        std::function<void(const fs::path&)> spoil;
        FailureKind kind;
        std::optional<GameDataFile> file;  // the file whose names alone are lost; none: every name
    } cases[] = {
        {"no data",
         {"--loose"},
         [](const fs::path& game) { fs::remove_all(game / "Data"); },
         FailureKind::GameDataNotFound,
         std::nullopt},
        {"a garbled archive",
         {"--packed"},
         [&](const fs::path& game) {
             corrupt(game / "Game.rgss3a", [](Bytes& b) { std::fill(b.begin() + 12, b.begin() + 40, Byte{0xEE}); });
         },
         FailureKind::GameArchiveBroken,
         std::nullopt},
        {"a truncated database file",
         {"--loose"},
         [&](const fs::path& game) {
             corrupt(game / "Data" / "Skills.rvdata2", [](Bytes& b) { b.resize(b.size() / 2); });
         },
         FailureKind::GameDataBroken,
         GameDataFile::Skills},
        {"a foreign database file",
         {"--loose"},
         [](const fs::path& game) { test::writeBytes(game / "Data" / "Actors.rvdata2", bytesOf("\x89PNG\r\n\x1A\n")); },
         FailureKind::GameDataBroken,
         GameDataFile::Actors},
        {"an archive without the armours",
         {"--packed", "--without", "Armors"},
         [](const fs::path&) {},
         FailureKind::GameDataMissing,
         GameDataFile::Armors},
        {"a Data folder without the items",
         {"--loose"},
         [](const fs::path& game) { fs::remove(game / "Data" / "Items.rvdata2"); },
         FailureKind::GameDataMissing,
         GameDataFile::Items},
    };
    const json builtIn = shown(*Catalog::builtIn());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path game = test::makeGame(c.form, test::testFolder());
        c.spoil(game);
        const CatalogChoice choice = chooseCatalog(game / "slot1.sav");
        if (!c.file) {
            EXPECT_EQ(choice.catalog, Catalog::builtIn());
            ASSERT_TRUE(choice.fallback);
            EXPECT_EQ(choice.fallback->kind, c.kind);
            continue;
        }
        EXPECT_FALSE(choice.fallback);
        ASSERT_EQ(choice.builtInFiles.size(), 1u);
        EXPECT_EQ(choice.builtInFiles[0].file, *c.file);
        EXPECT_EQ(choice.builtInFiles[0].reason.kind, c.kind);
        json expected = test::expectedGameCatalog();
        for (const CatalogColumn column : columnsOf(*c.file)) {
            const std::string key(data::kCatalogColumnKeys[static_cast<std::size_t>(column)]);
            expected[key] = builtIn[key];
            EXPECT_EQ(choice.catalog->origin(column).source, Catalog::Source::BuiltIn) << key;
        }
        EXPECT_EQ(shown(*choice.catalog), expected);
        EXPECT_EQ(choice.catalog->source(), Catalog::Source::Game);
        EXPECT_EQ(
            choice.catalog->origin(CatalogColumn::Weapon),
            (Catalog::Origin{Catalog::Source::Game,
                             c.form[0] == "--packed" ? game / "Game.rgss3a" : game / "Data" / "Weapons.rvdata2"}));
        // Without the actors, the generals are searched for by the built-in names alone.
        EXPECT_EQ(choice.catalog->searchNames().size() == Catalog::builtIn()->searchNames().size(),
                  c.file == GameDataFile::Actors);
    }
    // A folder named for the save that holds no game: the folder named is the one reported.
    const CatalogChoice named = chooseCatalog(root / "slot1.sav", root);
    ASSERT_TRUE(named.fallback);
    EXPECT_EQ(named.fallback->kind, FailureKind::GameDataNotFound);
    EXPECT_EQ(named.fallback->path, root);
}

}  // namespace
}  // namespace korvanth
