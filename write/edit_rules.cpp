/*
 * Checks a proposed edit against the values it would replace and the data tables, giving the first
 * objection as text for the player, or nothing when the edit may stand. Each check reads the old
 * and proposed values and changes neither. Ids left as they were are accepted even when the tables
 * lack them, so an odd value already in the save does not block other edits.
 */
#include "write/edit_rules.h"

#include <algorithm>
#include <set>

#include "data/name_tables.h"
#include "data/weapon_pool.h"
#include "write/limits.h"

namespace korvanth {

namespace {

bool inColumn(std::span<const data::NamedId> column, std::int64_t id)
{
    return std::any_of(column.begin(), column.end(), [&](const data::NamedId& row) { return row.id == id; });
}

template <class T, class Name>
Refusal firstRepeatedName(const std::vector<T>& values, Name nameOf, const char* message)
{
    // Repeats are judged by the name nameOf gives, not by id, so two ids that share a name count
    // as one.
    std::set<std::string> seen;
    for (const auto& value : values) {
        if (!seen.insert(nameOf(value)).second) {
            return std::string(message) + "：" + nameOf(value);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string skillName(std::int64_t id)
{
    for (const auto& row : data::catalogColumn(data::CatalogColumn::Skill)) {
        if (row.id == id)
            return std::string(row.name);
    }
    // An id outside the table gets its digits as a name, which keeps it comparable in the repeat
    // check.
    return std::to_string(id);
}

std::string memberName(std::int64_t gameId)
{
    return std::string(data::generalNameForCode(codeForGameId(gameId)));
}

// slot must be 0 to 4, as the array is indexed unchecked: 0 is the weapon, 4 the accessory.
data::CatalogColumn equipmentColumn(std::size_t slot) noexcept
{
    static constexpr data::CatalogColumn kColumns[] = {data::CatalogColumn::Weapon, data::CatalogColumn::Shield,
                                                       data::CatalogColumn::Helmet, data::CatalogColumn::Armour,
                                                       data::CatalogColumn::Accessory};
    return kColumns[slot];
}

Refusal checkSkillList(const std::vector<std::int64_t>& old, const std::vector<std::int64_t>& proposed)
{
    if (proposed.size() < old.size()) {
        return "技能只能替换或增加，不能删除。";
    }
    // A list already over the limit may stay at its length but not grow.
    if (proposed.size() > old.size() && proposed.size() > static_cast<std::size_t>(kSkillListLimit)) {
        return "技能最多增加到 " + std::to_string(kSkillListLimit) + " 个。";
    }
    const auto skills = data::catalogColumn(data::CatalogColumn::Skill);
    for (std::size_t i = 0; i < proposed.size(); ++i) {
        // Skips an unchanged position, so a skill outside the pool or repeated in old does not
        // block edits elsewhere.
        if (i < old.size() && proposed[i] == old[i]) {
            continue;
        }
        if (i < old.size() && !isMovableSkill(old[i])) {
            return "第 " + std::to_string(i + 1) + " 个技能（" + skillName(old[i]) + "）不能替换。";
        }
        if (!isMovableSkill(proposed[i]) || !inColumn(skills, proposed[i])) {
            return "技能 " + std::to_string(proposed[i]) + " 不在技能池中。";
        }
        // The count includes the skill itself, so a repeat starts at 2.
        const auto sameName = std::count_if(proposed.begin(), proposed.end(),
                                            [&](std::int64_t id) { return skillName(id) == skillName(proposed[i]); });
        if (sameName > 1) {
            return std::string(kDuplicateSkillMessage) + "：" + skillName(proposed[i]);
        }
    }
    return std::nullopt;
}

Refusal checkEquipment(std::size_t slot, std::int64_t old, std::int64_t proposed)
{
    if (proposed == old || inColumn(data::catalogColumn(equipmentColumn(slot)), proposed)) {
        return std::nullopt;
    }
    return "装备 " + std::to_string(proposed) + " 不在这一栏的装备列表中。";
}

Refusal checkRoster(const std::vector<std::int64_t>& old, const std::vector<std::int64_t>& proposed, int limit)
{
    const auto pool = data::generalPool();
    for (const auto id : proposed) {
        const bool known =
            std::find(old.begin(), old.end(), id) != old.end() ||
            std::any_of(pool.begin(), pool.end(), [&](const auto& g) { return gameIdForCode(g.id) == id; });
        if (!known) {
            return "武将代码 " + std::to_string(codeForGameId(id)) + " 不在武将池中。";
        }
    }
    // With 9 members in old and a limit of 8, 9 are allowed and 10 refused.
    const auto allowed = std::max(old.size(), static_cast<std::size_t>(limit));
    if (proposed.size() > allowed) {
        return "最多 " + std::to_string(allowed) + " 名武将。";
    }
    // Covers members kept from old as well, unlike the skill check, which starts from changed
    // positions alone.
    return firstRepeatedName(proposed, memberName, kDuplicateGeneralMessage);
}

Refusal checkWeapons(const std::vector<WeaponStock>& old, const std::vector<WeaponStock>& proposed)
{
    const auto pool = data::weaponPool();
    for (const auto& weapon : proposed) {
        const bool known = std::any_of(old.begin(), old.end(), [&](const auto& w) { return w.id == weapon.id; }) ||
                           std::any_of(pool.begin(), pool.end(), [&](const auto& w) { return w.id == weapon.id; });
        if (!known) {
            return "武器 " + std::to_string(weapon.id) + " 不在武器池中。";
        }
        // Applies to unchanged stocks too; being in old excuses only the id.
        if (weapon.quantity < 1 || weapon.quantity > kWeaponQuantityMax) {
            return "武器数量必须在 1 到 " + std::to_string(kWeaponQuantityMax) + " 之间。";
        }
    }
    // The id serves as the name here, so different weapons with one name may stand side by side.
    return firstRepeatedName(
        proposed, [](const WeaponStock& w) { return std::to_string(w.id); }, "武器重复");
}

}  // namespace korvanth
