// project
#include "data/item_catalog.h"
#include "data/name_tables.h"
#include "data/weapon_pool.h"

// third party
#include <gtest/gtest.h>

// std
#include <algorithm>
#include <ostream>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvanth::data {

// Lets GoogleTest print rows in failure messages.
static void PrintTo(const NamedId& entry, std::ostream* out)
{
    *out << '{' << entry.name << ", " << entry.id << '}';
}

namespace {

using namespace std::string_view_literals;

// ---- General names -------------------------------------------------------------------------------------------------

TEST(GeneralNameForCode, NamesListedCodesAndFallsBackToUnknown)
{
    struct Case {
        int code;
        std::string_view name;
    };
    // The fallback is probed on both sides of each run of codes: 6 and 101 around 7 to 100, 213
    // and 216 around 214 to 215. 263 is 256 + 7, so a lookup that cut the code down to one byte
    // would answer 刘备 for it. 16 and 100 lie inside the first run and therefore get a numbered
    // placeholder, not the bare 未知.
    const Case cases[] = {
        {0, "未知"},    {6, "未知"},     {101, "未知"}, {213, "未知"}, {216, "未知"}, {255, "未知"},
        {-1, "未知"},   {263, "未知"},   {7, "刘备"},   {14, "童渊"},  {16, "未知1"}, {85, "糜夫人"},
        {99, "孙尚香"}, {100, "未知38"}, {214, "邓艾"}, {215, "文鸯"},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(generalNameForCode(code), name) << "code " << code;
    }
}

TEST(GeneralNameForCode, PlaceholdersNumberTheCodesWithoutGeneralInAscendingOrder)
{
    // Raised before the comparison, so it is the number the current placeholder must carry: 16 is
    // the first code without a general and must be 未知1, 24 the next and must be 未知2.
    int placeholders = 0;
    for (int code = 7; code <= 100; ++code) {
        const std::string_view name = generalNameForCode(code);
        if (isUnknownName(name)) {
            ++placeholders;
            EXPECT_EQ(name, "未知" + std::to_string(placeholders)) << "code " << code;
        }
    }
    // 7 to 100 is 94 codes, of which the pool lists 56; the other 38 are placeholders, which is
    // why code 100 is called 未知38.
    EXPECT_EQ(placeholders, 38);
}

TEST(GeneralPool, HoldsTheNamedCodesInAscendingOrder)
{
    // The codes the pools offer, as ranges of consecutive codes.
    const std::pair<int, int> codeRanges[] = {
        {7, 15}, {17, 23}, {28, 35}, {39, 46}, {50, 57}, {61, 65}, {68, 69}, {74, 76}, {85, 85}, {95, 99}, {214, 215},
    };
    // Both ends of a range count, so {85, 85} adds one code. The ranges add up to 9 + 7 + 8 + 8 +
    // 8 + 5 + 2 + 3 + 1 + 5 + 2 = 58, the pool size asserted below.
    std::vector<int> expectedCodes;
    for (const auto& [first, last] : codeRanges) {
        for (int code = first; code <= last; ++code) {
            expectedCodes.push_back(code);
        }
    }

    const auto pool = generalPool();
    std::vector<int> codes;
    for (const NamedId& general : pool) {
        codes.push_back(general.id);
        EXPECT_EQ(general.name, generalNameForCode(general.id));
    }
    // Comparing whole vectors catches a missing, an extra, a repeated and a misplaced code alike.
    EXPECT_EQ(codes, expectedCodes);

    // Fatal on purpose: the rows below index up to 57, which a shorter pool would not have.
    ASSERT_EQ(pool.size(), 58u);
    const std::pair<std::size_t, NamedId> rows[] = {
        {0, {"刘备", 7}},     {7, {"童渊", 14}},    {8, {"李进", 15}},   {9, {"关平", 17}},   {39, {"盗贼", 57}},
        {50, {"糜夫人", 85}}, {55, {"孙尚香", 99}}, {56, {"邓艾", 214}}, {57, {"文鸯", 215}},
    };
    for (const auto& [index, row] : rows) {
        EXPECT_EQ(pool[index], row) << "pool item " << index;
    }
}

TEST(GeneralSearchNames, ListTheGeneralsInSearchOrder)
{
    const auto names = generalSearchNames();
    ASSERT_EQ(names.size(), 58u);
    // The search order is not the pool order: 童渊 is pool item 7 but sits at index 49 here, and 盗贼
    // moves from 39 to 55. The indexes count from 0, while the failure message counts positions
    // from 1.
    const std::pair<std::size_t, std::string_view> rows[] = {
        {0, "刘备"},  {13, "星彩"}, {43, "糜夫人"}, {48, "孙尚香"},
        {49, "童渊"}, {55, "盗贼"}, {56, "邓艾"},   {57, "文鸯"},
    };
    for (const auto& [index, name] : rows) {
        EXPECT_EQ(names[index], name) << "search position " << index + 1;
    }
}

// ---- Weapon names --------------------------------------------------------------------------------------------------

TEST(WeaponNameForId, FollowsTheTierRuleAndItsIrregularIds)
{
    struct Case {
        int id;
        std::string_view name;
    };
    // For a regular id the remainder by five picks the tier: 1 is the plain name, 2 adds 锻, 3 adds
    // 匠, 4 adds 真, and 0 heads a group without a name. So 289 (remainder 4) is 钩镰刀·真. The
    // irregular ids break this: 73 and 74 carry no suffix, and 崩雷斧 starts its tiers at 469 and 千缸斧
    // at 474, which puts their 锻 forms on 470 and 475.
    const Case cases[] = {
        // no name: group heads, empty groups, outside the table
        {-1, ""},
        {0, ""},
        {10, ""},
        {15, ""},
        {70, ""},
        {100, ""},
        {110, ""},
        {465, ""},
        {480, ""},
        {580, ""},
        {600, ""},
        {1000, ""},
        // the tier rule
        {11, "短剑"},
        {12, "短剑·锻"},
        {13, "短剑·匠"},
        {14, "短剑·真"},
        {99, "双刃剑·真"},
        {111, "木枪"},
        {196, "未知"},
        {199, "未知·真"},
        {289, "钩镰刀·真"},
        {574, "梨花箭·真"},
        {578, "未知·匠"},
        {581, "未知"},
        {599, "未知·真"},
        // 431..434 repeat 421..424
        {421, "铁斧"},
        {424, "铁斧·真"},
        {431, "铁斧"},
        {434, "铁斧·真"},
        // irregular ids
        {71, "未知"},
        {73, "七星剑"},
        {74, "青缸剑"},
        {174, "未知"},
        {466, "未知"},
        {468, "未知·匠"},
        {469, "崩雷斧"},
        {470, "崩雷斧·锻"},
        {472, "崩雷斧·真"},
        {473, "未知"},
        {474, "千缸斧"},
        {475, "千缸斧·锻"},
        {477, "千缸斧·真"},
        {479, "未知"},
    };
    for (const auto& [id, name] : cases) {
        EXPECT_EQ(weaponNameForId(id), name) << "id " << id;
    }
}

TEST(WeaponNameForId, NamesExactly434IdsFrom11To599)
{
    std::vector<int> named;
    std::vector<int> namedMultiplesOfFive;
    // The scan starts below and ends above the named ids, so the first and last hits also show
    // that nothing just outside 11 to 599 has a name.
    for (int id = -5; id < 700; ++id) {
        if (!weaponNameForId(id).empty()) {
            named.push_back(id);
            // Multiples of five have no name under the tier rule; only the two shifted axes may
            // turn up here.
            if (id % 5 == 0) {
                namedMultiplesOfFive.push_back(id);
            }
        }
    }
    // Must stay fatal, since front() and back() are undefined on an empty vector.
    ASSERT_EQ(named.size(), 434u);
    EXPECT_EQ(named.front(), 11);
    EXPECT_EQ(named.back(), 599);
    EXPECT_EQ(namedMultiplesOfFive, (std::vector<int>{470, 475}));
}

// ---- Weapon pool ---------------------------------------------------------------------------------------------------

TEST(WeaponPool, ListsThePanelsWeaponsInPanelOrder)
{
    const auto pool = weaponPool();
    ASSERT_EQ(pool.size(), 98u);
    // first and last item, and each class's special weapon closing its run
    const std::pair<std::size_t, NamedId> rows[] = {
        {0, {"短剑·真", 14}},    {19, {"双股剑", 578}},  {20, {"木枪·真", 114}},
        {36, {"方天画戟", 579}}, {53, {"罗刹刀", 580}},  {70, {"天罡杖", 582}},
        {84, {"八荒斧", 583}},   {85, {"木弓·真", 514}}, {97, {"落日弓", 581}},
    };
    for (const auto& [index, row] : rows) {
        EXPECT_EQ(pool[index], row) << "pool item " << index;
    }

    // Ids rise and fall along the panel, for example 578 at index 19 and 114 at index 20, so
    // comparing neighbours would not find a repeat; the set does.
    std::set<int> ids;
    for (const NamedId& weapon : pool) {
        EXPECT_TRUE(ids.insert(weapon.id).second) << "id " << weapon.id << " twice";
    }
}

TEST(WeaponPool, AgreesWithTheWeaponNameTableExceptWhereThePanelHasItsOwnText)
{
    struct Difference {
        int id;
        std::string_view panelName;
        std::string_view tableName;
    };
    // These are the pool ids whose two names differ. 434 has a name of its own on the panel
    // because the table repeats 421 to 424 at 431 to 434, and 580 has no table name because it is
    // a multiple of five.
    const Difference differences[] = {
        {73, "七星剑·真", "七星剑"}, {74, "青缸剑·真", "青缸剑"},  {434, "玄铁斧·真", "铁斧·真"},
        {578, "双股剑", "未知·匠"},  {579, "方天画戟", "未知·真"}, {580, "罗刹刀", ""},
        {581, "落日弓", "未知"},     {582, "天罡杖", "未知·锻"},   {583, "八荒斧", "未知·匠"},
    };
    for (const NamedId& weapon : weaponPool()) {
        const auto* difference = std::ranges::find(differences, weapon.id, &Difference::id);
        if (difference == std::end(differences)) {
            EXPECT_EQ(weapon.name, weaponNameForId(weapon.id)) << "id " << weapon.id;
        } else {
            EXPECT_EQ(weapon.name, difference->panelName) << "id " << weapon.id;
            // The table's text is pinned too, so when either side changes, even if the two come to
            // agree, this list has to be updated.
            EXPECT_EQ(weaponNameForId(weapon.id), difference->tableName) << "id " << weapon.id;
        }
    }
}

// ---- Item catalog --------------------------------------------------------------------------------------------------

std::vector<NamedId> rowsOf(CatalogColumn column)
{
    const auto rows = catalogColumn(column);
    return {rows.begin(), rows.end()};
}

// What one column must look like. The two ids are inclusive bounds for every row, not values the
// column has to reach.
struct ColumnShape {
    CatalogColumn column;
    std::vector<NamedId> firstRows;
    NamedId lastRow;
    int lowestId;
    int highestId;
};

const std::vector<ColumnShape>& columnShapes()
{
    // Ids are unique only within a column: 11 is 短剑 among the weapons and 头巾 among the helmets,
    // and 禁止装备 is 5, 6 or 7 depending on the column. Skills have no 空 row, so their lowest id is
    // 4, that of 剧情条件1.
    static const std::vector<ColumnShape> shapes = {
        {CatalogColumn::Weapon,
         {{"空", 0}, {"短剑", 11}, {"短剑·锻", 12}, {"短剑·匠", 13}, {"短剑·真", 14}},
         {"八荒斧", 583},
         0,
         583},
        {CatalogColumn::Shield, {{"空", 0}, {"禁止装备", 5}, {"皮盾", 241}, {"皮盾·锻", 242}}, {"帝王盾", 207}, 0, 583},
        {CatalogColumn::Helmet, {{"空", 0}, {"禁止装备", 6}, {"头巾", 11}, {"头巾·锻", 12}}, {"日月盔", 208}, 0, 583},
        {CatalogColumn::Armour, {{"空", 0}, {"禁止装备", 7}, {"木甲", 111}, {"木甲·锻", 112}}, {"修罗胄", 206}, 0, 583},
        {CatalogColumn::Accessory,
         {{"空", 0}, {"禁止装备", 7}, {"金玉铁环", 329}, {"大铜戒", 330}},
         {"流浪佩刀", 394},
         0,
         583},
        {CatalogColumn::Skill,
         {{"柴火计〖策略〗", 60}, {"炽火计〖策略〗", 62}, {"离火计〖策略〗", 64}},
         {"剧情条件22", 25},
         4,
         693},
    };
    return shapes;
}

TEST(ItemCatalog, EveryColumnHasItsFirstRowsLastRowAndUniqueIdsInRange)
{
    for (const ColumnShape& shape : columnShapes()) {
        SCOPED_TRACE("column " + std::to_string(static_cast<int>(shape.column)));
        const std::vector<NamedId> rows = rowsOf(shape.column);
        // Keeps first() below within the span, and makes sure the last row is not one of the first
        // rows.
        ASSERT_GT(rows.size(), shape.firstRows.size());
        EXPECT_TRUE(std::ranges::equal(shape.firstRows, std::span(rows).first(shape.firstRows.size())));
        EXPECT_EQ(rows.back(), shape.lastRow);

        // A fresh set per column, because the same id may stand for different things in different
        // columns.
        std::set<int> ids;
        for (const NamedId& row : rows) {
            EXPECT_FALSE(row.name.empty());
            EXPECT_TRUE(ids.insert(row.id).second) << "id " << row.id << " twice";
            EXPECT_GE(row.id, shape.lowestId) << row.name;
            EXPECT_LE(row.id, shape.highestId) << row.name;
        }
        // Only the empty slot is called 空.
        EXPECT_EQ(std::ranges::count(rows, "空"sv, &NamedId::name), shape.column == CatalogColumn::Skill ? 0 : 1);
    }
}

TEST(ItemCatalog, WeaponColumnHoldsTheGamesNamedWeaponsInAscendingId)
{
    const std::vector<NamedId> rows = rowsOf(CatalogColumn::Weapon);
    const auto weapons = std::span(rows).subspan(1);  // after 空
    // With less_equal two equal neighbours count as unsorted, so this demands strictly rising ids;
    // the default comparison would let a repeated id pass.
    EXPECT_TRUE(std::ranges::is_sorted(weapons, std::ranges::less_equal{}, &NamedId::id));

    // Every weapon is one the game names, under that name: the inventory's weapon name table, or the panel's
    // own special weapons.
    const auto pool = weaponPool();
    for (const NamedId& weapon : weapons) {
        EXPECT_FALSE(isUnknownName(weapon.name)) << weapon.id;
        // One match is enough. 双股剑 at 578 passes only through the pool, as the table says 未知·匠
        // there.
        const bool inTable = weaponNameForId(weapon.id) == weapon.name;
        const bool inPool = std::ranges::find(pool, weapon) != pool.end();
        EXPECT_TRUE(inTable || inPool) << weapon.name << ' ' << weapon.id;
    }

    // ... and none of them is left out.
    for (int id = 0; id < kWeaponIdBound; ++id) {
        const std::string_view name = weaponNameForId(id);
        // Ids without a usable table name are skipped, among them 578 to 583, which the comparison
        // with the specials below covers.
        if (!name.empty() && !isUnknownName(name)) {
            EXPECT_NE(std::ranges::find(weapons, NamedId{name, id}), weapons.end()) << name << ' ' << id;
        }
    }
    const NamedId specials[] = {{"双股剑", 578}, {"方天画戟", 579}, {"罗刹刀", 580},
                                {"落日弓", 581}, {"天罡杖", 582},   {"八荒斧", 583}};
    EXPECT_TRUE(std::ranges::equal(specials, weapons.last(std::size(specials))));
}

TEST(ItemCatalog, SkillColumnKeepsRepeatedNamesAndStoryConditions)
{
    const std::vector<NamedId> rows = rowsOf(CatalogColumn::Skill);
    // Collects every id in row order, so the cases check both how often a name occurs and in which
    // order; a lookup stopping at the first hit would lose 219 for 真·青龙〖将技〗.
    const auto idsNamed = [&rows](std::string_view name) {
        std::vector<int> ids;
        for (const NamedId& row : rows) {
            if (row.name == name) {
                ids.push_back(row.id);
            }
        }
        return ids;
    };

    struct Case {
        std::string_view name;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"真·青龙〖将技〗", {169, 219}},
        {"真·无双〖将技〗", {170, 220}},
        {"伏法〖被动〗", {362, 372}},
        {"豪风〖将技〗", {406, 407, 408}},
        {"麒麟★夏侯墩〖将技〗", {466, 524}},
        // stored as the one-byte integers 7B, 7D and 7F
        {"土石计〖策略〗", {118}},
        {"碎石计〖策略〗", {120}},
        {"巨石计〖策略〗", {122}},
    };
    for (const auto& [name, ids] : cases) {
        EXPECT_EQ(idsNamed(name), ids) << name;
    }

    // The column ends with 剧情条件1 … 剧情条件22, ids 4 … 25.
    ASSERT_GE(rows.size(), 22u);
    const auto storyConditions = std::span(rows).last(22);
    for (int n = 1; n <= 22; ++n) {
        // The id runs three ahead of the number: n = 1 is the first of the 22 rows with id 4, n =
        // 22 the last with id 25.
        EXPECT_EQ(storyConditions[static_cast<std::size_t>(n - 1)], (NamedId{"剧情条件" + std::to_string(n), n + 3}));
    }
}

// ---- Catalog file format -------------------------------------------------------------------------------------------

TEST(ParseItemCatalog, ReadsRowsPerColumnAcrossCommentsBlankLinesAndCrlf)
{
    // The byte order mark comes before the comment sign, so the first line is a comment only once
    // the mark is skipped. Line ends are mixed, one line holds nothing but spaces, and a skill row
    // stands between two shield rows, which must still end up together and in order.
    const std::string_view text =
        "\xEF\xBB\xBF# comment\r\n"
        "shield\t空\t0\r\n"
        "\r\n"
        "skill\t剧情条件1\t4\n"
        "   \n"
        "shield\t禁止装备\t5";  // no final line end
    const detail::CatalogColumns columns = detail::parseItemCatalog(text);

    // The enum value doubles as the index into the parsed columns.
    const auto column = [&columns](CatalogColumn which) { return columns[static_cast<std::size_t>(which)]; };
    EXPECT_EQ(column(CatalogColumn::Shield), (std::vector<NamedId>{{"空", 0}, {"禁止装备", 5}}));
    EXPECT_EQ(column(CatalogColumn::Skill), (std::vector<NamedId>{{"剧情条件1", 4}}));
    // A column the text never mentions comes out empty; it is not an error.
    EXPECT_TRUE(column(CatalogColumn::Weapon).empty());
    EXPECT_TRUE(column(CatalogColumn::Accessory).empty());
}

TEST(ParseItemCatalog, RejectsMalformedLinesNamingTheLine)
{
    // In turn: too few fields, too many, spaces in place of tabs, an unknown column, a column in
    // the wrong case, an empty name, an empty id, a negative id, characters after the number, a
    // space before it, hexadecimal, and a number too large for a 32-bit int.
    const std::string_view badLines[] = {
        "shield\t空",      "shield\t空\t0\t1", "shield 空 0",      "sword\t空\t0",
        "Shield\t空\t0",   "shield\t\t0",      "shield\t空\t",     "shield\t空\t-1",
        "shield\t空\t12a", "shield\t空\t 12",  "shield\t空\t0x10", "shield\t空\t99999999999",
    };
    for (const std::string_view bad : badLines) {
        const std::string text = "# first line\nshield\t空\t0\n" + std::string(bad) + "\n";
        try {
            (void)detail::parseItemCatalog(text);
            // Reached only when the parser returned normally; the loop then goes on to the
            // remaining bad lines.
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const std::invalid_argument& error) {
            EXPECT_TRUE(std::string_view(error.what()).starts_with("item catalog line 3:")) << error.what();
        }
    }
}

}  // namespace
}  // namespace korvanth::data
