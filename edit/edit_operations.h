// What a player may change, as operations on plain values: each takes the current values
// and what the player picked, and gives the new values or a refusal with its reason. The
// window's buttons call them one click at a time; the headless command, given whole new
// lists, checks them against the same rules. A refusal is data; the front ends say it
// (messages/refusal_text.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "data/catalog.h"
#include "load/generals.h"
#include "load/rosters.h"

namespace korvanth {

enum class RefusalKind : std::uint8_t {
    NoPoolSkill,         // nothing picked in the skill pool
    NoSkillSelected,     // nothing selected in the general's skill list (to replace)
    DuplicateSkill,      // name: a skill of that name is already in the list
    ProtectedSkill,      // index, id, name: that skill of the list is a story skill, never replaced
    ProtectedPoolSkill,  // id, name: a story skill of the pool, never given
    ProtectedSkillKept,  // index, id, name: that skill of the list is a story skill, never removed
    SkillNotInPool,      // id: no skill of the pool has that id
    SkillListFull,       // count, limit: the list holds count skills; none are added from limit on
    EquipmentNotInSlot,  // id, slot: not an item of the slot, nor the general's own
    NoPoolGeneral,       // nothing picked in the general pool
    NoMemberSelected,    // nothing selected in the roster (to replace)
    DuplicateGeneral,    // name: a general of that name is already in the roster
    GeneralNotInPool,    // id (a code): no general of the pool has it
    RosterFull,          // part, limit: no more members are added from this many on
    RosterMissing,       // part: the save lacks that roster, or it could not be read
    PartyLeader,         // part: the party would be left without a member
    // The inventory; part says which Hash (Weapons, Items, Armours; None counts as Weapons).
    NoPoolWeapon,     // nothing picked in the pool
    WeaponNotInPool,  // id
    WeaponQuantity,   // id, limit: a quantity outside 1..limit (0 too, for a whole list)
    DuplicateWeapon,  // id: the inventory would list it twice
    NoStockSelected,  // nothing selected in the inventory list
};

struct Refusal {
    RefusalKind kind = RefusalKind::NoPoolSkill;
    std::string name;        // the skill's or general's name
    std::int64_t id = 0;     // a skill, item, weapon id or a roster code
    std::size_t index = 0;   // a 0-based place in a list
    std::int64_t limit = 0;  // the bound that was reached
    std::size_t count = 0;   // how many the list holds
    std::size_t slot = 0;    // an equipment slot, 0 兵器 … 4 饰品
    SavePart part = SavePart::None;

    friend bool operator==(const Refusal&, const Refusal&) = default;
};

template <class T>
using Edited = Result<T, Refusal>;

// A change the rules allow, or the refusal.
using Allowed = Edited<Done>;

[[nodiscard]] inline Allowed allowed()
{
    return Done{};
}

using SkillList = std::vector<std::int64_t>;
using Members = std::vector<std::int64_t>;  // game ids

// Skills below this id are story conditions and fixed skills: never replaced, never picked.
[[nodiscard]] constexpr bool isMovableSkill(std::int64_t id) noexcept
{
    return id >= 65;
}

// ---- Skills --------------------------------------------------------------------------

// 替: the skill at `selected` becomes `picked`.
[[nodiscard]] Edited<SkillList> replaceSkill(const data::Catalog& catalog, const SkillList& skills,
                                             std::optional<std::size_t> selected, std::optional<std::int64_t> picked);

// 增: `picked` joins the end of the list.
[[nodiscard]] Edited<SkillList> appendSkill(const data::Catalog& catalog, const SkillList& skills,
                                            std::optional<std::int64_t> picked);

// A double-click in the pool: replaces the selected skill when it may be replaced, and
// appends otherwise.
[[nodiscard]] Edited<SkillList> pickSkillFromPool(const data::Catalog& catalog, const SkillList& skills,
                                                  std::optional<std::size_t> selected, std::int64_t picked);

// 删: the skill at `selected` leaves the list; story skills stay.
[[nodiscard]] Edited<SkillList> removeSkill(const data::Catalog& catalog, const SkillList& skills,
                                            std::optional<std::size_t> selected);

// Whether a whole new list can be reached from the old one by the operations above.
[[nodiscard]] Allowed checkSkillList(const data::Catalog& catalog, const SkillList& old, const SkillList& proposed);

// ---- Equipment -----------------------------------------------------------------------

// The ids a slot offers a general: the slot's catalog rows, and the general's own id as
// loaded when the catalog lacks it. Nothing gathered from other generals or saves.
[[nodiscard]] std::vector<data::CatalogRow> equipmentChoices(const data::Catalog& catalog, std::size_t slot,
                                                             std::int64_t loaded);

// Choosing `picked` for the slot whose id was `loaded`.
[[nodiscard]] Edited<std::int64_t> chooseEquipment(const data::Catalog& catalog, std::size_t slot, std::int64_t loaded,
                                                   std::int64_t picked);

// ---- Rosters -------------------------------------------------------------------------

// The most members a roster can reach by adding.
[[nodiscard]] int rosterLimit(SavePart roster) noexcept;

// 增  加: `picked` (a game id from the pool) joins the end of the roster.
[[nodiscard]] Edited<Members> addMember(const data::Catalog& catalog, SavePart roster, const Members& members,
                                        std::optional<std::int64_t> picked);

// 替  换: the member at `selected` becomes `picked`.
[[nodiscard]] Edited<Members> replaceMember(const data::Catalog& catalog, SavePart roster, const Members& members,
                                            std::optional<std::size_t> selected, std::optional<std::int64_t> picked);

// 删: the member at `selected` leaves the roster. The party keeps one member at least: the
// game has no party without a leader.
[[nodiscard]] Edited<Members> removeMember(SavePart roster, const Members& members,
                                           std::optional<std::size_t> selected);

// Whether a whole new roster can be reached from the old one by the operations above.
[[nodiscard]] Allowed checkRoster(const data::Catalog& catalog, SavePart roster, const Members& old,
                                  const Members& proposed);

// The members that roster codes name: a code of a member the roster already has means that
// member (the codes of game ids 118..122 and 123..127 coincide), any other the pool's general.
[[nodiscard]] Members membersForCodes(const std::vector<int>& codes, const Members& current);

// ---- The inventory: items, weapons, armours ---------------------------------------------

// What a Hash of the inventory can be given: the catalog's entries of that kind (weapons:
// the weapon column; armours: the four armour slots; items: the game's items), in id order.
[[nodiscard]] std::vector<data::CatalogRow> inventoryChoices(const data::Catalog& catalog, InventoryKind kind);

// The name shown for an id of the inventory; empty for an id without one.
[[nodiscard]] std::string inventoryName(const data::Catalog& catalog, InventoryKind kind, std::int64_t id);

// Sets the count of `id` to `quantity`: 0 takes the row out, an id not yet held joins the
// end (it must be one of inventoryChoices), a held one keeps its place.
[[nodiscard]] Edited<std::vector<WeaponStock>> setStock(const data::Catalog& catalog, InventoryKind kind,
                                                        const std::vector<WeaponStock>& stock,
                                                        std::optional<std::int64_t> id, std::int64_t quantity);

// Whether a whole new Hash can be written: ids held before or among the choices, each once,
// counts from 1 to kWeaponQuantityMax (a count held before may stay as it is).
[[nodiscard]] Allowed checkInventory(const data::Catalog& catalog, InventoryKind kind,
                                     const std::vector<WeaponStock>& old, const std::vector<WeaponStock>& proposed);

}  // namespace korvanth
