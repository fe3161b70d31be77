// The party and formation-office rosters, the battle-members array, the story-lock
// arrays and the inventory (items, weapons, armours): arrays and hashes of the party object.
#pragma once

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
    bool battleMembersMarked = false;         // the save names the array, readable or not
    std::optional<IntegerArray> joinLocks;    // "@cant_join_actors"
    std::optional<IntegerArray> removeLocks;  // "@cant_remove_actors"
    std::optional<WeaponInventory> weapons;
    std::optional<WeaponInventory> items;    // @items
    std::optional<WeaponInventory> armours;  // @armors
};

// The three Hashes of the inventory, in the order the party holds them.
enum class InventoryKind : std::uint8_t { Items, Weapons, Armours };
inline constexpr InventoryKind kInventoryKinds[] = {InventoryKind::Items, InventoryKind::Weapons,
                                                    InventoryKind::Armours};

[[nodiscard]] const std::optional<WeaponInventory>& inventoryOf(const Rosters& rosters, InventoryKind kind) noexcept;
[[nodiscard]] SavePart inventoryPart(InventoryKind kind) noexcept;

// Each part is empty when the party object lacks it or its bytes are not what they should be.
// Every part is an instance variable of the party object.
[[nodiscard]] Rosters readRosters(const SaveImage& image, const MarkerIndex& markers);

inline constexpr std::string_view kJoinLockName = "@cant_join_actors";
inline constexpr std::string_view kRemoveLockName = "@cant_remove_actors";

}  // namespace korvanth
