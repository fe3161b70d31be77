/*
 * Applies single edits to a skill list, an equipment slot, a roster or an inventory list, and
 * judges whole new lists by the same rules. The edits chain small checks, mostly through firstOf,
 * and then change a copy, so a refusal leaves the caller's values alone. checkSkillList and
 * checkRoster compare an old list with a proposed one and accept it unchanged even if it already
 * breaks a rule. No state is kept between calls. The order of the checks decides which refusal is
 * reported when several apply.
 */
#include "edit/edit_operations.h"

#include <algorithm>

#include "data/name_tables.h"
#include "edit/limits.h"

namespace korvanth {

using data::CatalogColumn;

namespace {

Refusal refusal(RefusalKind kind)
{
    return Refusal{.kind = kind};
}

// ---- Skills: the checks both the buttons and whole lists go through -----------------

std::string skillName(const data::Catalog& catalog, std::int64_t id)
{
    return catalog.nameOf(CatalogColumn::Skill, id);
}

// A skill the pool gives: one of the catalog's, and not a story skill.
Allowed checkPoolSkill(const data::Catalog& catalog, std::int64_t id)
{
    if (!catalog.holds(CatalogColumn::Skill, id)) {
        return Refusal{.kind = RefusalKind::SkillNotInPool, .id = id};
    }
    if (!isMovableSkill(id)) {
        return Refusal{.kind = RefusalKind::ProtectedPoolSkill, .name = skillName(catalog, id), .id = id};
    }
    return allowed();
}

// The skill at index may be replaced: it is not a story skill.
Allowed checkReplacing(const data::Catalog& catalog, const SkillList& skills, std::size_t index)
{
    // Indexes without a bounds check, as checkRemoving does too, so the caller must first make
    // sure that index lies inside the list.
    if (!isMovableSkill(skills[index])) {
        return Refusal{.kind = RefusalKind::ProtectedSkill,
                       .name = skillName(catalog, skills[index]),
                       .id = skills[index],
                       .index = index};
    }
    return allowed();
}

// size is the length before the new skill joins: kSkillListLimit - 1 still allows one more,
// kSkillListLimit none. Judging a whole list means passing that earlier length.
Allowed checkAppending(std::size_t size)
{
    if (size >= static_cast<std::size_t>(kSkillListLimit)) {
        return Refusal{.kind = RefusalKind::SkillListFull, .limit = kSkillListLimit, .count = size};
    }
    return allowed();
}

// A skill whose name is already in the list, at any place but `except`, is not given twice.
Allowed checkUniqueSkill(const data::Catalog& catalog, const SkillList& skills, std::int64_t id,
                         std::optional<std::size_t> except = std::nullopt)
{
    const std::string name = skillName(catalog, id);
    for (std::size_t i = 0; i < skills.size(); ++i) {
        // Names are compared, not ids, so two ids that share a name exclude each other. except
        // leaves out the entry being judged when it is already in the list, where it would match
        // itself.
        if (i != except && skillName(catalog, skills[i]) == name) {
            return Refusal{.kind = RefusalKind::DuplicateSkill, .name = name, .id = id};
        }
    }
    return allowed();
}

// The first refusal of the checks, run in order until one refuses.
template <class... Checks>
Allowed firstOf(Checks&&... checks)
{
    // The fold runs left to right and calls nothing more once verdict is a refusal, so a later
    // check may rely on what an earlier one established.
    Allowed verdict = allowed();
    ((verdict = verdict ? checks() : verdict), ...);
    return verdict;
}

Allowed checkRemoving(const data::Catalog& catalog, const SkillList& skills, std::size_t index)
{
    if (!isMovableSkill(skills[index])) {
        return Refusal{.kind = RefusalKind::ProtectedSkillKept,
                       .name = skillName(catalog, skills[index]),
                       .id = skills[index],
                       .index = index};
    }
    return allowed();
}

// A whole list read as skills removed, then others replaced or added: every story skill
// of the old list is still there; every skill the old list lacks is a pool skill whose
// name the list holds once; a list that grew is no longer than adding allows.
Allowed checkAsRemovals(const data::Catalog& catalog, const SkillList& old, const SkillList& proposed)
{
    for (std::size_t j = 0; j < old.size(); ++j) {
        // Copies are counted so that a repeated story skill keeps its number. With id 12 at places
        // 0 and 3 of old and once in proposed, place 0 needs one copy and passes; place 3 needs
        // two and is refused.
        const auto upToHere = std::count(old.begin(), old.begin() + static_cast<long>(j) + 1, old[j]);
        if (!isMovableSkill(old[j]) && std::count(proposed.begin(), proposed.end(), old[j]) < upToHere) {
            return checkRemoving(catalog, old, j);
        }
    }
    if (proposed.size() > old.size()) {
        // Testing the last addition is enough: growing from 5 skills to 7, it joined a list of 6,
        // and the earlier additions joined shorter ones.
        if (auto growing = checkAppending(proposed.size() - 1); !growing) {
            return growing;
        }
    }
    // held gives up one entry per match, so whatever finds no match is new. From {70, 80} to {80,
    // 90}, 80 is matched and 90 is checked; in {80, 80} the second 80 finds nothing left and is
    // refused as a duplicate.
    SkillList held = old;
    for (std::size_t i = 0; i < proposed.size(); ++i) {
        if (const auto found = std::find(held.begin(), held.end(), proposed[i]); found != held.end()) {
            held.erase(found);
            continue;
        }
        auto added = firstOf([&] { return checkUniqueSkill(catalog, proposed, proposed[i], i); },
                             [&] { return checkPoolSkill(catalog, proposed[i]); });
        if (!added) {
            return added;
        }
    }
    return allowed();
}

SkillList replaced(SkillList skills, std::size_t index, std::int64_t id)
{
    skills[index] = id;
    return skills;
}

SkillList appended(SkillList skills, std::int64_t id)
{
    skills.push_back(id);
    return skills;
}

// ---- Rosters -------------------------------------------------------------------------

Allowed checkPoolGeneral(const data::Catalog& catalog, std::int64_t gameId)
{
    if (!catalog.holds(CatalogColumn::General, gameId)) {
        return Refusal{.kind = RefusalKind::GeneralNotInPool, .id = data::codeForGameId(gameId)};
    }
    return allowed();
}

Allowed checkUniqueGeneral(const data::Catalog& catalog, const Members& members, std::int64_t gameId,
                           std::optional<std::size_t> except = std::nullopt)
{
    // As with skills, the name decides: two game ids with the same memberName count as one
    // general. The refusal carries the roster code, not the game id.
    const std::string name = catalog.memberName(gameId);
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i != except && catalog.memberName(members[i]) == name) {
            return Refusal{.kind = RefusalKind::DuplicateGeneral, .name = name, .id = data::codeForGameId(gameId)};
        }
    }
    return allowed();
}

Allowed checkGrowing(SavePart roster, std::size_t size)
{
    // A part without a roster entry has a limit of 0, so it is refused at any size, even for an
    // empty roster.
    const int limit = rosterLimit(roster);
    if (size >= static_cast<std::size_t>(limit)) {
        return Refusal{.kind = RefusalKind::RosterFull, .limit = limit, .part = roster};
    }
    return allowed();
}

}  // namespace

// ---- Skills ----------------------------------------------------------------------------

Edited<SkillList> replaceSkill(const data::Catalog& catalog, const SkillList& skills,
                               std::optional<std::size_t> selected, std::optional<std::int64_t> picked)
{
    if (!picked) {
        return refusal(RefusalKind::NoPoolSkill);
    }
    // No place is excepted from the duplicate check, so picking a skill to replace itself is
    // refused as DuplicateSkill. The selection check must stay ahead of checkReplacing, which
    // dereferences selected and indexes the list with it.
    const auto verdict = firstOf(
        [&] { return checkUniqueSkill(catalog, skills, *picked); },
        [&] { return selected && *selected < skills.size() ? allowed() : refusal(RefusalKind::NoSkillSelected); },
        [&] { return checkReplacing(catalog, skills, *selected); }, [&] { return checkPoolSkill(catalog, *picked); });
    if (!verdict) {
        return verdict.failure();
    }
    return replaced(skills, *selected, *picked);
}

Edited<SkillList> appendSkill(const data::Catalog& catalog, const SkillList& skills, std::optional<std::int64_t> picked)
{
    if (!picked) {
        return refusal(RefusalKind::NoPoolSkill);
    }
    const auto verdict = firstOf([&] { return checkAppending(skills.size()); },
                                 [&] { return checkUniqueSkill(catalog, skills, *picked); },
                                 [&] { return checkPoolSkill(catalog, *picked); });
    if (!verdict) {
        return verdict.failure();
    }
    return appended(skills, *picked);
}

Edited<SkillList> pickSkillFromPool(const data::Catalog& catalog, const SkillList& skills,
                                    std::optional<std::size_t> selected, std::int64_t picked)
{
    // These checks apply whether the pick replaces or is appended. The length limit waits until
    // appending, since replacing keeps the length and works on a full list.
    const auto verdict = firstOf([&] { return checkUniqueSkill(catalog, skills, picked); },
                                 [&] { return checkPoolSkill(catalog, picked); });
    if (!verdict) {
        return verdict.failure();
    }
    // A refusal from checkReplacing is not reported here: with a story skill selected, the pick
    // goes to the end of the list instead.
    if (selected && *selected < skills.size() && checkReplacing(catalog, skills, *selected)) {
        return replaced(skills, *selected, picked);
    }
    if (const auto appending = checkAppending(skills.size()); !appending) {
        return appending.failure();
    }
    return appended(skills, picked);
}

Edited<SkillList> removeSkill(const data::Catalog& catalog, const SkillList& skills,
                              std::optional<std::size_t> selected)
{
    if (!selected || *selected >= skills.size()) {
        return refusal(RefusalKind::NoSkillSelected);
    }
    if (const auto removing = checkRemoving(catalog, skills, *selected); !removing) {
        return removing.failure();
    }
    SkillList shorter = skills;
    shorter.erase(shorter.begin() + static_cast<long>(*selected));
    return shorter;
}

Allowed checkSkillList(const data::Catalog& catalog, const SkillList& old, const SkillList& proposed)
{
    // A shorter list lost skills; one as long or longer is read first as skills replaced in
    // place and added at the end, then as skills removed and others added.
    if (proposed.size() < old.size()) {
        return checkAsRemovals(catalog, old, proposed);
    }
    Allowed inPlace = allowed();
    for (std::size_t i = 0; i < proposed.size() && inPlace; ++i) {
        const bool replacing = i < old.size();
        // An entry unchanged at its place is not checked, so a skill the catalog lacks does not
        // block a change elsewhere in the list.
        if (replacing && proposed[i] == old[i]) {
            continue;
        }
        // The same checks, in the same order, as the button that makes this change.
        const auto duplicate = [&] { return checkUniqueSkill(catalog, proposed, proposed[i], i); };
        const auto pool = [&] { return checkPoolSkill(catalog, proposed[i]); };
        // Duplicates are sought in proposed, not in old, so two pool skills may trade places: {70,
        // 80} to {80, 70} passes. For an added skill, i is the length of the list it joins, which
        // is what checkAppending expects.
        inPlace = replacing ? firstOf(
                                  duplicate, [&] { return checkReplacing(catalog, old, i); }, pool)
                            : firstOf([&] { return checkAppending(i); }, duplicate, pool);
    }
    // A refusal in place may just mean that skills moved. From {10, 70} to {70, 10}, place 0 looks
    // like replacing story skill 10, but read as removals both are still there and the list
    // passes. If both readings refuse, the first one's reason is returned.
    if (!inPlace && checkAsRemovals(catalog, old, proposed)) {
        return allowed();
    }
    return inPlace;
}

// ---- Equipment -------------------------------------------------------------------------

std::vector<data::CatalogRow> equipmentChoices(const data::Catalog& catalog, std::size_t slot, std::int64_t loaded)
{
    const auto rows = catalog.column(equipmentColumn(slot));
    std::vector<data::CatalogRow> choices(rows.begin(), rows.end());
    if (!catalog.holds(equipmentColumn(slot), loaded)) {
        choices.push_back({std::to_string(loaded), static_cast<int>(loaded)});
    }
    return choices;
}

Edited<std::int64_t> chooseEquipment(const data::Catalog& catalog, std::size_t slot, std::int64_t loaded,
                                     std::int64_t picked)
{
    // The loaded id passes without a lookup, so leaving a slot as it was succeeds even for an id
    // the catalog lacks, the one equipmentChoices adds as an extra row.
    if (picked != loaded && !catalog.holds(equipmentColumn(slot), picked)) {
        return Refusal{.kind = RefusalKind::EquipmentNotInSlot, .id = picked, .slot = slot};
    }
    return picked;
}

// ---- Rosters ---------------------------------------------------------------------------

int rosterLimit(SavePart roster) noexcept
{
    const RosterEntry* entry = rosterOfPart(roster);
    return entry ? entry->addingLimit : 0;
}

Edited<Members> addMember(const data::Catalog& catalog, SavePart roster, const Members& members,
                          std::optional<std::int64_t> picked)
{
    if (!picked) {
        return refusal(RefusalKind::NoPoolGeneral);
    }
    const auto verdict = firstOf([&] { return checkPoolGeneral(catalog, *picked); },
                                 [&] { return checkGrowing(roster, members.size()); },
                                 [&] { return checkUniqueGeneral(catalog, members, *picked); });
    if (!verdict) {
        return verdict.failure();
    }
    Members grown = members;
    grown.push_back(*picked);
    return grown;
}

Edited<Members> replaceMember(const data::Catalog& catalog, SavePart /*roster*/, const Members& members,
                              std::optional<std::size_t> selected, std::optional<std::int64_t> picked)
{
    if (!picked) {
        return refusal(RefusalKind::NoPoolGeneral);
    }
    // Picking the member already at the selected place is refused as a duplicate. The selection
    // can be tested last, unlike in replaceSkill, because neither of these checks reads it.
    const auto verdict = firstOf([&] { return checkPoolGeneral(catalog, *picked); },
                                 [&] { return checkUniqueGeneral(catalog, members, *picked); });
    if (!verdict) {
        return verdict.failure();
    }
    if (!selected || *selected >= members.size()) {
        return refusal(RefusalKind::NoMemberSelected);
    }
    Members changed = members;
    changed[*selected] = *picked;
    return changed;
}

// Works in passes over the whole list, first the pool, then the limit, then duplicates, so the
// reason given follows the order in addMember.
Allowed checkRoster(const data::Catalog& catalog, SavePart roster, const Members& old, const Members& proposed)
{
    // An empty party is refused when it had members before; one that was already empty may stay
    // so.
    if (roster == SavePart::Party && proposed.empty() && !old.empty()) {
        return Refusal{.kind = RefusalKind::PartyLeader, .part = roster};
    }
    // New means different from old at the same place, so members that merely shifted after a
    // removal count as new too. hadIt spares them the pool test, which would refuse a held member
    // the catalog lacks.
    const auto isNew = [&](std::size_t i) { return i >= old.size() || proposed[i] != old[i]; };
    for (std::size_t i = 0; i < proposed.size(); ++i) {
        const bool hadIt = std::find(old.begin(), old.end(), proposed[i]) != old.end();
        if (isNew(i) && !hadIt) {
            if (auto pool = checkPoolGeneral(catalog, proposed[i]); !pool) {
                return pool;
            }
        }
    }
    if (proposed.size() > old.size()) {
        // The last member added joined a roster one shorter.
        if (auto growing = checkGrowing(roster, proposed.size() - 1); !growing) {
            return growing;
        }
    }
    for (std::size_t i = 0; i < proposed.size(); ++i) {
        if (isNew(i)) {
            // The place being judged is excepted from its own search. From {5, 9} to {5, 5}, place
            // 1 skips the pool test because 5 was held before, and is caught here by the 5 at
            // place 0.
            if (auto unique = checkUniqueGeneral(catalog, proposed, proposed[i], i); !unique) {
                return unique;
            }
        }
    }
    return allowed();
}

Edited<Members> removeMember(SavePart roster, const Members& members, std::optional<std::size_t> selected)
{
    if (!selected || *selected >= members.size()) {
        return refusal(RefusalKind::NoMemberSelected);
    }
    if (roster == SavePart::Party && members.size() <= 1) {
        return Refusal{.kind = RefusalKind::PartyLeader, .part = roster};
    }
    Members shorter = members;
    shorter.erase(shorter.begin() + static_cast<long>(*selected));
    return shorter;
}

Members membersForCodes(const std::vector<int>& codes, const Members& current)
{
    Members members;
    members.reserve(codes.size());
    for (const int code : codes) {
        // A code alone may not settle the game id, so current members are searched first: if 123
        // is the one member with its code, that code gives 123 again. Order and repeats in codes
        // are kept for checkRoster to judge.
        const auto known = std::find_if(current.begin(), current.end(),
                                        [code](std::int64_t id) { return data::codeForGameId(id) == code; });
        members.push_back(known != current.end() ? *known : data::gameIdForCode(code));
    }
    return members;
}

// ---- The inventory ---------------------------------------------------------------------

std::vector<data::CatalogRow> inventoryChoices(const data::Catalog& catalog, InventoryKind kind)
{
    std::vector<data::CatalogRow> rows;
    const auto take = [&](CatalogColumn column) {
        for (const data::CatalogRow& row : catalog.column(column)) {
            if (row.id != 0) {  // the equipment columns' "空"
                rows.push_back(row);
            }
        }
    };
    switch (kind) {
    case InventoryKind::Weapons: take(CatalogColumn::Weapon); break;
    case InventoryKind::Items: take(CatalogColumn::Item); break;
    case InventoryKind::Armours:
        for (const CatalogColumn column :
             {CatalogColumn::Shield, CatalogColumn::Helmet, CatalogColumn::Armour, CatalogColumn::Accessory}) {
            take(column);
        }
        // Taking column after column leaves the ids out of order. The sort is stable, so rows with
        // equal ids stay in the column order above, which inventoryName also searches in.
        std::ranges::stable_sort(rows, {}, &data::CatalogRow::id);
        break;
    }
    return rows;
}

std::string inventoryName(const data::Catalog& catalog, InventoryKind kind, std::int64_t id)
{
    switch (kind) {
    case InventoryKind::Weapons: return catalog.weaponName(id);
    case InventoryKind::Items: {
        const data::CatalogRow* row = catalog.find(CatalogColumn::Item, id);
        return row ? catalog.label(CatalogColumn::Item, *row) : std::string();
    }
    case InventoryKind::Armours:
        for (const CatalogColumn column :
             {CatalogColumn::Shield, CatalogColumn::Helmet, CatalogColumn::Armour, CatalogColumn::Accessory}) {
            if (const data::CatalogRow* row = id == 0 ? nullptr : catalog.find(column, id)) {
                return catalog.label(column, *row);
            }
        }
        return {};
    }
    return {};
}

namespace {

bool offered(const data::Catalog& catalog, InventoryKind kind, std::int64_t id)
{
    // Asking inventoryChoices rather than the catalog directly means that id 0 is not offered and
    // that an armour is found in whichever of its four columns it stands.
    const auto choices = inventoryChoices(catalog, kind);
    return std::ranges::any_of(choices, [id](const data::CatalogRow& row) { return row.id == id; });
}

}  // namespace

Edited<std::vector<WeaponStock>> setStock(const data::Catalog& catalog, InventoryKind kind,
                                          const std::vector<WeaponStock>& stock, std::optional<std::int64_t> id,
                                          std::int64_t quantity)
{
    const SavePart part = inventoryPart(kind);
    if (!id) {
        return Refusal{.kind = RefusalKind::NoStockSelected, .part = part};
    }
    if (quantity < 0 || quantity > kWeaponQuantityMax) {
        return Refusal{.kind = RefusalKind::WeaponQuantity, .id = *id, .limit = kWeaponQuantityMax, .part = part};
    }
    std::vector<WeaponStock> changed = stock;
    // The search runs on the copy because row is then used to erase from it or change it. A held
    // id skips the offered test, so a row outside the choices can still be recounted or removed.
    const auto row = std::ranges::find(changed, *id, &WeaponStock::id);
    if (row != changed.end()) {
        if (quantity == 0) {
            changed.erase(row);
        } else {
            row->quantity = quantity;
        }
        return changed;
    }
    if (!offered(catalog, kind, *id)) {
        return Refusal{.kind = RefusalKind::WeaponNotInPool, .id = *id, .part = part};
    }
    // Quantity 0 for an offered id that is not held returns the list unchanged, so no row with a
    // count of 0 is created.
    if (quantity > 0) {
        changed.push_back({*id, quantity});
    }
    return changed;
}

Allowed checkInventory(const data::Catalog& catalog, InventoryKind kind, const std::vector<WeaponStock>& old,
                       const std::vector<WeaponStock>& proposed)
{
    const SavePart part = inventoryPart(kind);
    for (const WeaponStock& entry : proposed) {
        const auto held = std::ranges::find(old, entry.id, &WeaponStock::id);
        if (held == old.end() && !offered(catalog, kind, entry.id)) {
            return Refusal{.kind = RefusalKind::WeaponNotInPool, .id = entry.id, .part = part};
        }
        // An unchanged count is exempt from the range: a held row of 0 may stay 0, but changing it
        // to -1 is refused. A whole list drops a row by leaving it out, so 0 is not accepted as a
        // new count.
        const bool kept = held != old.end() && held->quantity == entry.quantity;
        if (!kept && (entry.quantity < 1 || entry.quantity > kWeaponQuantityMax)) {
            return Refusal{
                .kind = RefusalKind::WeaponQuantity, .id = entry.id, .limit = kWeaponQuantityMax, .part = part};
        }
        if (std::ranges::count(proposed, entry.id, &WeaponStock::id) > 1) {
            return Refusal{.kind = RefusalKind::DuplicateWeapon, .id = entry.id, .part = part};
        }
    }
    return allowed();
}

}  // namespace korvanth
