// Writing the rosters, lifting the story locks and writing the inventory.
#pragma once

#include <vector>

#include "core/result.h"
#include "load/rosters.h"

namespace korvanth {

// Each writer leaves the image exactly as it is when the new values equal the loaded ones.

// Replaces the party by members (game ids). When the battle-members array held entries,
// it becomes one link (40 06) per member. Fails, writing nothing, when the party or a
// battle-members array the save names cannot be read.
[[nodiscard]] Status writeParty(SaveImage& image, const Rosters& loaded, const std::vector<std::int64_t>& members);

// Replaces the formation office by members (game ids).
[[nodiscard]] Status writeOffice(SaveImage& image, const Rosters& loaded, const std::vector<std::int64_t>& members);

// Sets every entry of both lock arrays to the game id 1, which no general has; the
// arrays keep their length. A lock array the save lacks is left alone.
[[nodiscard]] Status unlockStoryGenerals(SaveImage& image, const Rosters& loaded);

// Replaces the weapon inventory by weapons, in order. An entry equal to the one loaded at
// the same place, and a count that did not change, keep their bytes; otherwise ids take
// the form 02 lo hi, the count and quantities Ruby's own form.
[[nodiscard]] Status writeWeapons(SaveImage& image, const Rosters& loaded, const std::vector<WeaponStock>& weapons);

// Replaces one Hash of the inventory the same way; an empty Hash can be filled, one the
// save lacks (or that cannot be read) is not found, and nothing is written.
[[nodiscard]] Status writeInventory(SaveImage& image, const Rosters& loaded, InventoryKind kind,
                                    const std::vector<WeaponStock>& stock);

}  // namespace korvanth
