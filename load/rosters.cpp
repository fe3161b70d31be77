#include "load/rosters.h"

#include "core/fixnum.h"

namespace korvanth {

namespace {

std::optional<BattleMembers> readBattleMembers(const SaveImage& image, const MarkerIndex& markers)
{
    const auto countPos = markers.valuePos(Marker::BattleMembers);
    const auto items = markers[Marker::Items];
    const auto count = countPos ? countAt(image, *countPos) : std::nullopt;
    if (!count || !items || image.byteAt(*countPos - 1) != typeByte(MarshalType::Array)) {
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
    if (pos != *items - 2) {  // the two bytes before "@items{" introduce that name
        return std::nullopt;
    }
    return BattleMembers{*countPos, pos - *countPos, count->value};
}

// An inventory Hash of id => count whose count byte is at countPos (its type byte '{'
// just before), every entry a pair of Integers. Where the save shows where the Hash must
// end (the two bytes before the next marker), it must end there.
std::optional<WeaponInventory> readStockHash(const SaveImage& image, std::optional<Pos> countPos,
                                             std::optional<Pos> endsAt)
{
    const auto count = countPos ? countAt(image, *countPos) : std::nullopt;
    if (!count || image.byteAt(*countPos - 1) != typeByte(MarshalType::Hash)) {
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
    if (endsAt && pos != *endsAt) {
        return std::nullopt;
    }
    inventory.length = pos - *countPos;
    return inventory;
}

// The three Hashes follow each other in the party: "@items{" count …, "@weapons" '{'
// count …, "@armors" '{' count …; the two bytes before a name introduce it.
std::optional<WeaponInventory> readInventory(const SaveImage& image, const MarkerIndex& markers, InventoryKind kind)
{
    const auto after = [](std::optional<Pos> at, Pos offset) {
        return at ? std::optional(*at + offset) : std::nullopt;
    };
    const auto before = [](std::optional<Pos> at) { return at ? std::optional(*at - 2) : std::nullopt; };
    const auto items = markers[Marker::Items];
    const auto weapons = markers[Marker::Weapons];
    const auto armors = markers[Marker::Armors];
    switch (kind) {
    case InventoryKind::Items: return weapons ? readStockHash(image, after(items, 7), before(weapons)) : std::nullopt;
    case InventoryKind::Weapons:
        return armors ? readStockHash(image, markers.valuePos(Marker::Weapons), before(armors)) : std::nullopt;
    case InventoryKind::Armours: return readStockHash(image, after(armors, 8), std::nullopt);
    }
    return std::nullopt;
}

std::optional<IntegerArray> readMarkedArray(const SaveImage& image, const MarkerIndex& markers, Marker marker)
{
    const auto countPos = markers.valuePos(marker);
    if (!countPos || image.byteAt(*countPos - 1) != typeByte(MarshalType::Array)) {
        return std::nullopt;
    }
    return readIntegerArray(image, *countPos);
}

}  // namespace

std::optional<IntegerArray> readNamedArray(const SaveImage& image, std::string_view name, int offset, Pos from)
{
    const Pos pos = image.findBytes(bytesOf(name), from);
    if (pos == -1 || image.byteAt(pos + offset) != typeByte(MarshalType::Array)) {
        return std::nullopt;
    }
    return readIntegerArray(image, pos + offset + 1);
}

Rosters readRosters(const SaveImage& image, const MarkerIndex& markers, Pos from)
{
    return Rosters{
        .party = readMarkedArray(image, markers, Marker::Actors),
        .office = readMarkedArray(image, markers, Marker::Actors2),
        .battleMembers = readBattleMembers(image, markers),
        .battleMembersMarked = markers[Marker::BattleMembers].has_value(),
        .joinLocks = readNamedArray(image, kJoinLockName, static_cast<int>(kJoinLockName.size()), from),
        .removeLocks = readNamedArray(image, kRemoveLockName, static_cast<int>(kRemoveLockName.size()), from),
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
