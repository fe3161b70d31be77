#include "data/name_tables.h"

// std
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace korvanth::data {
namespace {

// ---- Generals ------------------------------------------------------------------------------------------------------

// The 58 generals the record search looks for, in search order (and so the row order of the general list), each
// with its roster code. A code is the game id + 5 up to 100 (刘备, game id 2, is 7); 邓艾 and 文鸯 are stored in
// the long Fixnum form and keep their game ids 214 and 215.
constexpr std::array<NamedId, 58> kGenerals{{
    {"刘备", 7},   {"关羽", 8},    {"张飞", 9},    {"赵云", 10},   {"马超", 11}, {"黄忠", 12}, {"魏延", 13},
    {"关平", 17},  {"关兴", 18},   {"关索", 19},   {"张苞", 20},   {"刘封", 21}, {"马岱", 22}, {"星彩", 23},
    {"孔明", 28},  {"庞统", 29},   {"徐庶", 30},   {"马良", 31},   {"月英", 32}, {"左慈", 33}, {"周仓", 39},
    {"颜良", 40},  {"文丑", 41},   {"严颜", 42},   {"孟获", 43},   {"祝融", 44}, {"陈登", 50}, {"糜竺", 51},
    {"简雍", 52},  {"孙乾", 53},   {"法正", 54},   {"鲁肃", 55},   {"蒋琬", 56}, {"姜维", 61}, {"马谡", 62},
    {"周瑜", 63},  {"孙策", 64},   {"孙坚", 65},   {"曹操", 68},   {"张辽", 69}, {"吕布", 74}, {"貂蝉", 75},
    {"张角", 76},  {"糜夫人", 85}, {"周泰", 95},   {"太史慈", 96}, {"黄盖", 97}, {"甘宁", 98}, {"孙尚香", 99},
    {"童渊", 14},  {"郭嘉", 34},   {"步练师", 35}, {"杨秋", 45},   {"李进", 15}, {"马玩", 46}, {"盗贼", 57},
    {"邓艾", 214}, {"文鸯", 215},
}};

// Roster codes 7..100 without a general, ascending: the numbered placeholders 未知1 … 未知38.
constexpr std::array<NamedId, 38> kUnknownCodes{
    {{"未知1", 16},  {"未知2", 24},  {"未知3", 25},  {"未知4", 26},  {"未知5", 27},  {"未知6", 36},  {"未知7", 37},
     {"未知8", 38},  {"未知9", 47},  {"未知10", 48}, {"未知11", 49}, {"未知12", 58}, {"未知13", 59}, {"未知14", 60},
     {"未知15", 66}, {"未知16", 67}, {"未知17", 70}, {"未知18", 71}, {"未知19", 72}, {"未知20", 73}, {"未知21", 77},
     {"未知22", 78}, {"未知23", 79}, {"未知24", 80}, {"未知25", 81}, {"未知26", 82}, {"未知27", 83}, {"未知28", 84},
     {"未知29", 86}, {"未知30", 87}, {"未知31", 88}, {"未知32", 89}, {"未知33", 90}, {"未知34", 91}, {"未知35", 92},
     {"未知36", 93}, {"未知37", 94}, {"未知38", 100}}};
static_assert(std::ranges::is_sorted(kUnknownCodes, {}, &NamedId::id), "generalNameForCode searches by code");

// The generals in ascending code: the pools' order, and what generalNameForCode searches.
constexpr std::array<NamedId, kGenerals.size()> kGeneralPool = [] {
    std::array<NamedId, kGenerals.size()> pool = kGenerals;
    std::ranges::sort(pool, {}, &NamedId::id);
    return pool;
}();
static_assert(std::ranges::adjacent_find(kGeneralPool, {}, &NamedId::id) == kGeneralPool.end(),
              "every general has a code of its own");

constexpr std::array<std::string_view, kGenerals.size()> kGeneralSearchNames = [] {
    std::array<std::string_view, kGenerals.size()> names{};
    std::ranges::transform(kGenerals, names.begin(), &NamedId::name);
    return names;
}();

const NamedId* findByCode(std::span<const NamedId> table, int code) noexcept
{
    const auto entry = std::ranges::lower_bound(table, code, {}, &NamedId::id);
    return entry != table.end() && entry->id == code ? &*entry : nullptr;
}

// ---- Weapons -------------------------------------------------------------------------------------------------------
//
// Weapon ids come in groups of five: group g covers ids 5g..5g+4. Id 5g has no name; ids 5g+1..5g+4 name one base
// weapon in four tiers. Each weapon class owns a hundred ids and leaves its first two groups empty, so entry i of a
// class row below names ids 100c+5i+11 .. 100c+5i+14. An empty entry marks a group whose ids are named only by
// the irregular rows further down.

constexpr int kWeaponClassCount = 6;
constexpr int kGroupsPerClass = 18;

constexpr std::array<std::array<std::string_view, kGroupsPerClass>, kWeaponClassCount> kWeaponBaseNames{{
    // swords, ids 11..99
    {"短剑", "铜剑", "铁剑", "钢剑", "将军剑", "闪电剑", "斩铁剑", "飞燕剑", "赤龙剑", "怒龙剑", "倚天剑", "寒霜剑", "",
     "巨灵剑", "赤霄剑", "鱼肠剑", "三重剑", "双刃剑"},
    // spears and halberds, ids 111..199
    {"木枪", "铜枪", "铁枪", "钢枪", "丙刃戟", "车旋戟", "银蛇枪", "双尖枪", "万水戟", "破天戟", "会心枪", "真空枪", "",
     "玲珑枪", "百烈戟", "燕翎枪", "破城枪", "未知"},
    // sabres, ids 211..299
    {"木刀", "铜刀", "铁刀", "钢刀", "兵甲刀", "九环刀", "圆柄刀", "宿铁刀", "斩马刀", "镰牙刀", "太康刀", "炼狱刀",
     "古锭刀", "万石刀", "偃月刀", "钩镰刀", "未知", "未知"},
    // staves, ids 311..399
    {"竹杖", "木杖", "檀杖", "锡杖", "流木杖", "古墓杖", "大君杖", "灵环杖", "火神杖", "玄妖杖", "南仙杖", "豪风杖",
     "神农杖", "阳炎杖", "乾坤杖", "仙罗杖", "未知", "未知"},
    // axes, ids 411..499; 431..434 repeat the names of 421..424
    {"石斧", "铜斧", "铁斧", "钢斧", "铁斧", "宣花斧", "断牙斧", "乌金斧", "金泽斧", "白虎斧", "苍龙斧", "", "", "",
     "未知", "未知", "未知", "未知"},
    // bows, ids 511..599
    {"木弓", "铜弓", "铁弓", "玄弓", "双连弓", "落雁弓", "养由弓", "业火弓", "未知", "琉璃弓", "灵宝弓", "空心箭",
     "梨花箭", "未知", "未知", "未知", "未知", "未知"},
}};

// Tier suffixes of ids 5g+1 .. 5g+4.
constexpr std::array<std::string_view, 4> kTierSuffixes{"", "·锻", "·匠", "·真"};

// Ids that break the tier rule, named in full. 470 and 475 are the only named multiples of five.
constexpr std::array<NamedId, 22> kIrregularWeaponNames{{
    {"未知", 71},       {"未知", 72},       {"七星剑", 73},     {"青缸剑", 74},   {"未知", 171},    {"未知", 172},
    {"未知", 173},      {"未知", 174},      {"未知", 466},      {"未知·锻", 467}, {"未知·匠", 468}, {"崩雷斧", 469},
    {"崩雷斧·锻", 470}, {"崩雷斧·匠", 471}, {"崩雷斧·真", 472}, {"未知", 473},    {"千缸斧", 474},  {"千缸斧·锻", 475},
    {"千缸斧·匠", 476}, {"千缸斧·真", 477}, {"未知", 478},      {"未知", 479},
}};

// A weapon's name as base + suffix; both empty for an id without a name.
struct WeaponNameParts {
    std::string_view base;
    std::string_view suffix;
};

constexpr WeaponNameParts weaponNameParts(int id)
{
    for (const NamedId& irregular : kIrregularWeaponNames) {
        if (irregular.id == id) {
            return {irregular.name, {}};
        }
    }
    const int idInClass = id % 100;
    if (id < 0 || id >= kWeaponIdBound || idInClass <= 10 || id % 5 == 0) {
        return {};
    }
    const std::string_view base =
        kWeaponBaseNames[static_cast<std::size_t>(id / 100)][static_cast<std::size_t>((idInClass - 10) / 5)];
    if (base.empty()) {
        return {};
    }
    return {base, kTierSuffixes[static_cast<std::size_t>(id % 5 - 1)]};
}

constexpr std::size_t kWeaponNameTextSize = [] {
    std::size_t size = 0;
    for (int id = 0; id < kWeaponIdBound; ++id) {
        const WeaponNameParts parts = weaponNameParts(id);
        size += parts.base.size() + parts.suffix.size();
    }
    return size;
}();

// All weapon names laid end to end, with each id's slice of that text, so lookups hand out views into static
// storage. Built at compile time.
struct WeaponNameSlot {
    std::uint16_t offset = 0;
    std::uint8_t length = 0;
};

struct WeaponNameStore {
    std::array<char, kWeaponNameTextSize> text{};
    std::array<WeaponNameSlot, kWeaponIdBound> slots{};
};

static_assert(kWeaponNameTextSize <= UINT16_MAX, "offsets of WeaponNameSlot are 16-bit");

constexpr WeaponNameStore kWeaponNames = [] {
    WeaponNameStore store{};
    std::size_t offset = 0;
    for (int id = 0; id < kWeaponIdBound; ++id) {
        const WeaponNameParts parts = weaponNameParts(id);
        const std::size_t start = offset;
        for (const std::string_view part : {parts.base, parts.suffix}) {
            for (const char c : part) {
                store.text[offset++] = c;
            }
        }
        store.slots[static_cast<std::size_t>(id)] = {static_cast<std::uint16_t>(start),
                                                     static_cast<std::uint8_t>(offset - start)};
    }
    return store;
}();

}  // namespace

std::span<const std::string_view> generalSearchNames() noexcept
{
    return kGeneralSearchNames;
}

std::string_view generalNameForCode(int code) noexcept
{
    const NamedId* entry = findByCode(kGeneralPool, code);
    if (!entry) {
        entry = findByCode(kUnknownCodes, code);
    }
    return entry ? entry->name : kUnlistedGeneralName;
}

std::string_view weaponNameForId(int id) noexcept
{
    if (id < 0 || id >= kWeaponIdBound) {
        return {};
    }
    const WeaponNameSlot slot = kWeaponNames.slots[static_cast<std::size_t>(id)];
    return {kWeaponNames.text.data() + slot.offset, slot.length};
}

std::span<const NamedId> generalPool() noexcept
{
    return kGeneralPool;
}

}  // namespace korvanth::data
