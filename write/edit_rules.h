// What the editor lets a player change: the same rules for the window's buttons and for
// whole new lists given to the headless command. Each check says why a change is
// refused, or nothing when it is allowed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/item_catalog.h"
#include "load/generals.h"
#include "load/rosters.h"

namespace korvanth {

using Refusal = std::optional<std::string>;

// The texts the editor shows for a refused duplicate.
inline constexpr const char* kDuplicateGeneralMessage = "不能加入相同人物";
inline constexpr const char* kDuplicateSkillMessage = "不能加入相同技能";

// The name shown for a skill id: the catalog's, or the id in decimal.
[[nodiscard]] std::string skillName(std::int64_t id);
// The name shown for a roster member (a game id).
[[nodiscard]] std::string memberName(std::int64_t gameId);

// A skill can be picked from the pool or replaced only from this id on.
[[nodiscard]] constexpr bool isMovableSkill(std::int64_t id) noexcept;

// A new skill list must come from the old one by replacing movable skills with movable
// catalog skills and appending such skills up to 50, never giving a name twice.
[[nodiscard]] Refusal checkSkillList(const std::vector<std::int64_t>& old, const std::vector<std::int64_t>& proposed);

// An equipment id must be one of the slot's catalog items, or the one the general has.
[[nodiscard]] Refusal checkEquipment(std::size_t slot, std::int64_t old, std::int64_t proposed);

// A roster (game ids) must hold pool generals or members it already had, each name
// once, and grow only up to its limit.
[[nodiscard]] Refusal checkRoster(const std::vector<std::int64_t>& old, const std::vector<std::int64_t>& proposed,
                                  int limit);

// An inventory must hold pool weapons or weapons it already had, each id once, with
// quantities from 1 to 99.
[[nodiscard]] Refusal checkWeapons(const std::vector<WeaponStock>& old, const std::vector<WeaponStock>& proposed);

[[nodiscard]] data::CatalogColumn equipmentColumn(std::size_t slot) noexcept;

constexpr bool isMovableSkill(std::int64_t id) noexcept
{
    return id >= 65;
}

}  // namespace korvanth
