// What differs between two saves, in everything the editor shows: gold, training value and
// talent limit, the rosters and story locks, the inventory, and each general's attributes,
// level, equipment and skills. Both front ends say it in their own form (the command as
// JSON, the window before a backup is put back).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "load/load_save.h"

namespace korvanth {

enum class SaveField : std::uint8_t {
    Gold,
    Training,
    TalentLimit,
    Party,        // members, game ids
    Office,       // members, game ids
    JoinLocks,    // game ids
    RemoveLocks,  // game ids
    Inventory,    // index: the InventoryKind; key: the id; values: its count
    General,      // a general held by one save only; values: empty
    Attribute,    // index: 0..5 as GeneralValues::attributes
    Level,
    Equipment,  // index: the slot
    Skills,
};

// One value that differs, or that cannot be read on one side at least: a value that cannot
// be read is never taken for an unchanged one. A value one save lacks (no gold, no such
// general, no such inventory entry) is nothing on that side.
struct SaveDifference {
    SaveField field = SaveField::Gold;
    std::size_t index = 0;
    std::int64_t key = 0;
    // Inventory: the whole Hash rather than one entry, as when one side cannot be read;
    // values: id and count after id and count.
    bool wholeList = false;
    // For a general's fields: its name and which record of that name (1 for the first).
    std::string general;
    int occurrence = 1;
    std::optional<std::vector<std::int64_t>> before;  // a single value is a list of one
    std::optional<std::vector<std::int64_t>> after;
    // Why a side of a part of the party is nothing: NotFound where the party lacks it, another
    // reason where it holds a value that cannot be read.
    std::optional<Unread> beforeUnread;
    std::optional<Unread> afterUnread;

    friend bool operator==(const SaveDifference&, const SaveDifference&) = default;
};

// Every difference, in the order above; generals in the order of the `after` save's list,
// then those only `before` holds. Generals are matched by name and occurrence, so two
// saves that list them in another order still compare general by general. Two saves of
// which one is damaged (not the dumps the game loads: nothing of it can be trusted) are not
// compared: the failure is that save's SaveBroken.
[[nodiscard]] Result<std::vector<SaveDifference>> diffSaves(const LoadedSave& before, const LoadedSave& after);

// Why a part of the party (Gold to RemoveLocks; Inventory, index: the InventoryKind) reads as
// nothing in the save; nothing when it is read.
[[nodiscard]] std::optional<Unread> unreadPart(const LoadedSave& save, SaveField field, std::size_t index = 0);

}  // namespace korvanth
