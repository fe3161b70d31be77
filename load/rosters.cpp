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

std::optional<WeaponInventory> readWeapons(const SaveImage& image, const MarkerIndex& markers)
{
    const auto countPos = markers.valuePos(Marker::Weapons);
    const auto armors = markers[Marker::Armors];
    const auto count = countPos ? countAt(image, *countPos) : std::nullopt;
    if (!count || !armors || image.byteAt(*countPos - 1) != typeByte(MarshalType::Hash)) {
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
    if (pos != *armors - 2) {  // the two bytes before "@armors" introduce that name
        return std::nullopt;
    }
    inventory.length = pos - *countPos;
    return inventory;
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
        .weapons = readWeapons(image, markers),
    };
}

}  // namespace korvanth
