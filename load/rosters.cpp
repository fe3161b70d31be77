#include "load/rosters.h"

#include "core/fixnum.h"

namespace korvanth {

namespace {

std::optional<BattleMembers> readBattleMembers(const SaveImage& image, const MarkerIndex& markers)
{
    const auto countPos = markers.valuePos(Marker::BattleMembers);
    const auto end = markers.valueEnd(Marker::BattleMembers);
    const auto count = countPos && end ? countAt(image, *countPos) : std::nullopt;
    if (!count) {
        return std::nullopt;
    }
    Pos pos = *countPos + count->length;
    for (std::int64_t i = 0; i < count->value; ++i) {
        const auto link = taggedIntegerAt(image, pos, typeByte(MarshalType::ObjectLink));
        if (!link) {
            return std::nullopt;
        }
        pos += link->length;
    }
    if (pos != *end) {
        return std::nullopt;
    }
    return BattleMembers{*countPos, pos - *countPos, count->value};
}

// An inventory Hash of id => count whose count byte is at countPos, every entry a pair of
// Integers, ending right at `end`.
std::optional<WeaponInventory> readStockHash(const SaveImage& image, std::optional<Pos> countPos,
                                             std::optional<Pos> end)
{
    const auto count = countPos && end ? countAt(image, *countPos) : std::nullopt;
    if (!count) {
        return std::nullopt;
    }
    WeaponInventory inventory{*countPos, 0, {}, {}};
    Pos pos = *countPos + count->length;
    for (std::int64_t i = 0; i < count->value; ++i) {
        const auto id = taggedIntegerAt(image, pos, typeByte(MarshalType::Fixnum));
        const auto quantity =
            id ? taggedIntegerAt(image, pos + id->length, typeByte(MarshalType::Fixnum)) : std::nullopt;
        if (!quantity) {
            return std::nullopt;
        }
        inventory.weapons.push_back({id->value, quantity->value});
        inventory.entryAt.push_back(pos);
        pos += id->length + quantity->length;
    }
    if (pos != *end) {
        return std::nullopt;
    }
    inventory.length = pos - *countPos;
    return inventory;
}

// The three Hashes are instance variables of the party object: @items, @weapons, @armors.
std::optional<WeaponInventory> readInventory(const SaveImage& image, const MarkerIndex& markers, InventoryKind kind)
{
    const Marker marker = kind == InventoryKind::Items     ? Marker::Items
                          : kind == InventoryKind::Weapons ? Marker::Weapons
                                                           : Marker::Armors;
    return readStockHash(image, markers.valuePos(marker), markers.valueEnd(marker));
}

std::optional<IntegerArray> readMarkedArray(const SaveImage& image, const MarkerIndex& markers, Marker marker)
{
    const auto countPos = markers.valuePos(marker);
    if (!countPos) {
        return std::nullopt;
    }
    return readIntegerArray(image, *countPos);
}

}  // namespace

std::optional<IntegerArray> readPartyArray(const SaveImage& image, const MarkerIndex& markers, std::string_view name)
{
    const auto place = markers.party() ? markers.party()->ivar(name) : std::nullopt;
    if (!place || place->value == 0 || place->type != MarshalType::Array) {
        return std::nullopt;
    }
    return readIntegerArray(image, place->value + 1);
}

Rosters readRosters(const SaveImage& image, const MarkerIndex& markers)
{
    return Rosters{
        .party = readMarkedArray(image, markers, Marker::Actors),
        .office = readMarkedArray(image, markers, Marker::Actors2),
        .battleMembers = readBattleMembers(image, markers),
        .battleMembersMarked = markers[Marker::BattleMembers].has_value(),
        .joinLocks = readPartyArray(image, markers, kJoinLockName),
        .removeLocks = readPartyArray(image, markers, kRemoveLockName),
        .weapons = readInventory(image, markers, InventoryKind::Weapons),
        .items = readInventory(image, markers, InventoryKind::Items),
        .armours = readInventory(image, markers, InventoryKind::Armours),
    };
}

const std::optional<WeaponInventory>& inventoryOf(const Rosters& rosters, InventoryKind kind) noexcept
{
    switch (kind) {
    case InventoryKind::Items: return rosters.items;
    case InventoryKind::Armours: return rosters.armours;
    case InventoryKind::Weapons: break;
    }
    return rosters.weapons;
}

SavePart inventoryPart(InventoryKind kind) noexcept
{
    switch (kind) {
    case InventoryKind::Items: return SavePart::Items;
    case InventoryKind::Armours: return SavePart::Armours;
    case InventoryKind::Weapons: break;
    }
    return SavePart::Weapons;
}

}  // namespace korvanth
