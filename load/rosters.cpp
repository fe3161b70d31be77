/*
 * The party's arrays and hashes are read by walking from a count byte over its elements, with the
 * positions taken from the marker index or from the party object's instance variables. readRosters
 * goes through the tables of the header, whose member pointers say which field each result lands
 * in. The parts are independent: one that cannot be read stays empty and the others are still
 * filled.
 */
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
        // Only the link's length is used; its value is checked to decode but not kept.
        const auto link = taggedIntegerAt(image, pos, typeByte(MarshalType::ObjectLink));
        if (!link) {
            return std::nullopt;
        }
        pos += link->length;
    }
    // Ending anywhere but at the marked end means the elements were not what the count claimed, so
    // the walk's result is dropped.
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
        // The quantity starts where the id ends, so without an id there is nowhere to look and the
        // entry fails as a whole.
        const auto quantity =
            id ? taggedIntegerAt(image, pos + id->length, typeByte(MarshalType::Fixnum)) : std::nullopt;
        if (!quantity) {
            return std::nullopt;
        }
        // Both vectors grow together: index i in weapons and in entryAt is the same entry.
        inventory.weapons.push_back({id->value, quantity->value});
        inventory.entryAt.push_back(pos);
        // An id of 3 bytes and a quantity of 2 move the walk 5 bytes on to the next id.
        pos += id->length + quantity->length;
    }
    if (pos != *end) {
        return std::nullopt;
    }
    inventory.length = pos - *countPos;
    return inventory;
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
    if (!place || !place->value || place->type != MarshalType::Array) {
        return std::nullopt;
    }
    // The instance variable's value begins at its type byte, so the count is one byte further; the
    // marker positions used above already point at the count.
    return readIntegerArray(image, *place->value + 1);
}

Rosters readRosters(const SaveImage& image, const MarkerIndex& markers)
{
    Rosters rosters{
        .battleMembers = readBattleMembers(image, markers),
        .battleMembersMarked = markers[Marker::BattleMembers].has_value(),
    };
    // Fields not named in the initializer above start empty and are filled by these three loops.
    for (const RosterEntry& roster : kRosterKinds) {
        rosters.*roster.members = readMarkedArray(image, markers, roster.marker);
    }
    for (const InventoryEntry& inventory : kInventoryTable) {
        rosters.*inventory.stock =
            readStockHash(image, markers.valuePos(inventory.marker), markers.valueEnd(inventory.marker));
    }
    for (const StoryLock& lock : kStoryLocks) {
        rosters.*lock.locks = readPartyArray(image, markers, lock.ivar);
    }
    return rosters;
}

}  // namespace korvanth
