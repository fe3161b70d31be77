// The party and formation-office rosters, the battle-members array, the story-lock
// arrays and the inventory (items, weapons, armours): arrays and hashes of the party object.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/marker_index.h"
#include "core/result.h"
#include "load/integer_array.h"

namespace korvanth {

// The party object's instance variable `name`, when it is an array of integers.
[[nodiscard]] std::optional<IntegerArray> readPartyArray(const SaveImage& image, const MarkerIndex& markers,
                                                         std::string_view name);

// The battle-members array: its count and element bytes (the elements are object links,
// not integers).
struct BattleMembers {
    Pos countPos = 0;
    int length = 0;  // count and elements
    std::int64_t count = 0;
};

struct WeaponStock {
    std::int64_t id = 0;
    std::int64_t quantity = 0;

    friend bool operator==(const WeaponStock&, const WeaponStock&) = default;
};

// One of the party's three inventory Hashes (@items, @weapons, @armors): id => count.
struct WeaponInventory {
    Pos countPos = 0;
    int length = 0;  // count and entries
    std::vector<WeaponStock> weapons;
    std::vector<Pos> entryAt;  // where each entry (its id's type byte) begins
};

struct Rosters {
    std::optional<IntegerArray> party;
    std::optional<IntegerArray> office;
    std::optional<BattleMembers> battleMembers;
    bool battleMembersMarked = false;       // the save names the array, readable or not
    std::optional<IntegerArray> joinLocks;  // the story locks (kStoryLocks)
    std::optional<IntegerArray> removeLocks;
    std::optional<WeaponInventory> weapons;
    std::optional<WeaponInventory> items;    // @items
    std::optional<WeaponInventory> armours;  // @armors
};

// The two rosters of generals: the party (its battle members kept in step by the writer)
// and the formation office.
enum class RosterKind : std::uint8_t { Party, Office };

struct RosterEntry {
    RosterKind kind;
    std::string_view name;  // as the player reads it
    Marker marker;          // the roster's array
    std::optional<IntegerArray> Rosters::*members;
    SavePart part;    // as failures name it
    Change change;    // the write of it
    int addingLimit;  // the most members adding can reach; a longer roster can only have members replaced
};

inline constexpr std::array<RosterEntry, 2> kRosterKinds{{
    {RosterKind::Party, "队伍", Marker::Actors, &Rosters::party, SavePart::Party, Change::Party, 7},
    {RosterKind::Office, "编成所", Marker::Actors2, &Rosters::office, SavePart::Office, Change::Office, 60},
}};

[[nodiscard]] constexpr const RosterEntry& rosterEntry(RosterKind kind) noexcept
{
    return kRosterKinds[static_cast<std::size_t>(kind)];
}

// The roster a failure's part names; nothing for any other part.
[[nodiscard]] constexpr const RosterEntry* rosterOfPart(SavePart part) noexcept
{
    for (const RosterEntry& entry : kRosterKinds) {
        if (entry.part == part) {
            return &entry;
        }
    }
    return nullptr;
}

// The three Hashes of the inventory, in the order the party holds them.
enum class InventoryKind : std::uint8_t { Items, Weapons, Armours };

struct InventoryEntry {
    InventoryKind kind;
    std::string_view noun;  // one entry, as messages name it
    Marker marker;          // the Hash
    std::optional<WeaponInventory> Rosters::*stock;
    SavePart part;  // as failures name it
};

inline constexpr std::array<InventoryEntry, 3> kInventoryTable{{
    {InventoryKind::Items, "道具", Marker::Items, &Rosters::items, SavePart::Items},
    {InventoryKind::Weapons, "武器", Marker::Weapons, &Rosters::weapons, SavePart::Weapons},
    {InventoryKind::Armours, "防具", Marker::Armors, &Rosters::armours, SavePart::Armours},
}};

inline constexpr std::array<InventoryKind, kInventoryTable.size()> kInventoryKinds = [] {
    std::array<InventoryKind, kInventoryTable.size()> kinds{};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        kinds[i] = kInventoryTable[i].kind;
    }
    return kinds;
}();

[[nodiscard]] constexpr const InventoryEntry& inventoryEntry(InventoryKind kind) noexcept
{
    return kInventoryTable[static_cast<std::size_t>(kind)];
}

[[nodiscard]] constexpr const std::optional<WeaponInventory>& inventoryOf(const Rosters& rosters,
                                                                          InventoryKind kind) noexcept
{
    return rosters.*inventoryEntry(kind).stock;
}

[[nodiscard]] constexpr SavePart inventoryPart(InventoryKind kind) noexcept
{
    return inventoryEntry(kind).part;
}

// Each part is empty when the party object lacks it or its bytes are not what they should be.
// Every part is an instance variable of the party object.
[[nodiscard]] Rosters readRosters(const SaveImage& image, const MarkerIndex& markers);

// The two story locks: arrays of the party object that the marker table does not name,
// read by their instance variable's name.
struct StoryLock {
    std::string_view ivar;
    std::optional<IntegerArray> Rosters::*locks;
    std::string_view key;  // the command's JSON key
};

inline constexpr std::array<StoryLock, 2> kStoryLocks{{
    {"@cant_join_actors", &Rosters::joinLocks, "joinLocks"},
    {"@cant_remove_actors", &Rosters::removeLocks, "removeLocks"},
}};

}  // namespace korvanth
