#include "messages/refusal_text.h"

#include "messages/failure_text.h"

namespace korvanth {

namespace {

std::string slotName(std::size_t slot)
{
    static constexpr const char* kSlots[] = {"兵器", "盾牌", "头盔", "盔甲", "饰品"};
    return slot < std::size(kSlots) ? kSlots[slot] : "装备";
}

}  // namespace

std::string refusalText(const Refusal& refusal)
{
    const std::string id = std::to_string(refusal.id);
    const std::string limit = std::to_string(refusal.limit);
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
    case RefusalKind::SkillRemoved: return "技能只能替换或增加，不能删除。";
    case RefusalKind::EquipmentNotInSlot: return "装备 " + id + " 不在" + slotName(refusal.slot) + "的装备列表中。";
    case RefusalKind::NoPoolGeneral: return "请先在武将池中选一名武将。";
    case RefusalKind::NoMemberSelected: return "请先在左边的名单中选出要替换的武将。";
    case RefusalKind::DuplicateGeneral: return kDuplicateGeneralMessage;
    case RefusalKind::GeneralNotInPool: return "武将代码 " + id + " 不在武将池中。";
    case RefusalKind::RosterFull: return partName(refusal.part) + "最多 " + limit + " 名武将，不能再增加。";
    case RefusalKind::RosterMissing: return "存档中找不到可识别的" + partName(refusal.part) + "，无法增加或替换武将。";
    case RefusalKind::NoPoolWeapon: return "请先在武器池中选一件武器。";
    case RefusalKind::WeaponNotInPool: return "武器 " + id + " 不在武器池中。";
    case RefusalKind::WeaponQuantity: return "武器 " + id + " 的数量必须在 1 到 " + limit + " 之间。";
    case RefusalKind::DuplicateWeapon: return "武器 " + id + " 重复了。";
    case RefusalKind::WeaponAtMost: return "武器 " + id + " 已有 " + limit + " 件，不能再增加。";
    }
    return "不能这样修改。";
}

}  // namespace korvanth
