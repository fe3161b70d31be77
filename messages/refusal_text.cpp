/*
 * Words a Refusal for the player: its kind picks the sentence, and its other fields supply the
 * numbers and names in it. The weapon sentences serve the other inventories too, with the noun
 * looked up from the refusal's part. partName and slotName are shared with the failure messages,
 * so both use the same words for a thing.
 */
#include "messages/refusal_text.h"

#include "messages/failure_text.h"

#include <algorithm>

namespace korvanth {

namespace {

// What the inventory's Hash holds, as its messages name one entry.
std::string stockNoun(SavePart part)
{
    // refusalText calls this for each refusal, even one that has nothing to do with an inventory.
    // A part without a row then gets the noun for weapons, and the end iterator is not
    // dereferenced.
    const auto* entry = std::ranges::find(kInventoryTable, part, &InventoryEntry::part);
    return std::string((entry != kInventoryTable.end() ? *entry : inventoryEntry(InventoryKind::Weapons)).noun);
}

}  // namespace

std::string refusalText(const Refusal& refusal)
{
    const std::string id = std::to_string(refusal.id);
    const std::string limit = std::to_string(refusal.limit);
    const std::string noun = stockNoun(refusal.part);
    switch (refusal.kind) {
    case RefusalKind::NoPoolSkill: return "请先在技能池中选一个技能。";
    case RefusalKind::NoSkillSelected: return "请先在武将的技能列表中选出要替换的技能。";
    case RefusalKind::DuplicateSkill: return kDuplicateSkillMessage;
    case RefusalKind::ProtectedSkill:
        return "第 " + std::to_string(refusal.index + 1) + " 个技能“" + refusal.name + "”是剧情技能，不能替换。";
    case RefusalKind::ProtectedPoolSkill: return "“" + refusal.name + "”是剧情技能，不能选用。";
    case RefusalKind::SkillNotInPool: return "技能 " + id + " 不在技能池中。";
    case RefusalKind::SkillListFull:
        return "技能已有 " + std::to_string(refusal.count) + " 个，上限 " + limit + "，不能再增加。";
    case RefusalKind::ProtectedSkillKept:
        return "第 " + std::to_string(refusal.index + 1) + " 个技能“" + refusal.name + "”是剧情技能，不能删除。";
    case RefusalKind::EquipmentNotInSlot: return "装备 " + id + " 不在" + slotName(refusal.slot) + "的装备列表中。";
    case RefusalKind::NoPoolGeneral: return "请先在武将池中选一名武将。";
    case RefusalKind::NoMemberSelected: return "请先在左边的名单中选出要替换的武将。";
    case RefusalKind::DuplicateGeneral: return kDuplicateGeneralMessage;
    case RefusalKind::GeneralNotInPool: return "武将代码 " + id + " 不在武将池中。";
    case RefusalKind::RosterFull: return partName(refusal.part) + "最多 " + limit + " 名武将，不能再增加。";
    case RefusalKind::PartyLeader: return "队伍至少要有 1 名武将，不能删除最后一名。";
    case RefusalKind::RosterMissing:
        // Inventories share this kind with the rosters, but the ending about adding or replacing
        // generals fits only the latter.
        if (refusal.part == SavePart::Weapons || refusal.part == SavePart::Items || refusal.part == SavePart::Armours) {
            return "存档中找不到可识别的" + partName(refusal.part) + "，无法修改。";
        }
        return "存档中找不到可识别的" + partName(refusal.part) + "，无法增加或替换武将。";
    case RefusalKind::NoPoolWeapon: return "请先在" + noun + "池中选一件" + noun + "。";
    case RefusalKind::WeaponNotInPool: return noun + " " + id + " 不在" + noun + "池中。";
    // limit is the largest quantity of one entry here, not a number of entries as in
    // SkillListFull.
    case RefusalKind::WeaponQuantity: return noun + " " + id + " 的数量必须在 1 到 " + limit + " 之间。";
    case RefusalKind::DuplicateWeapon: return noun + " " + id + " 重复了。";
    case RefusalKind::NoStockSelected: return "请先在" + partName(refusal.part) + "中选一行。";
    }
    return "不能这样修改。";
}

// given stays text, so the message can quote it even if it fits no integer type.
std::string outOfRangeText(const std::string& what, const std::string& given, Bounds bounds)
{
    return what + "必须在 " + std::to_string(bounds.low) + " 到 " + std::to_string(bounds.high) + " 之间，不能是 " +
           given + "。";
}

}  // namespace korvanth
