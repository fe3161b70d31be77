#include "messages/difference_text.h"

#include "edit/edit_operations.h"
#include "messages/failure_text.h"

namespace korvanth {

namespace {

using Values = std::optional<std::vector<std::int64_t>>;

constexpr const char* kNothing = "（无）";

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : "、") + parts[i];
    }
    return text.empty() ? "（空）" : text;
}

std::string inventoryTitle(std::size_t kind)
{
    return kind < kInventoryTable.size() ? std::string(kInventoryTable[kind].noun) : "背包";
}

// One side, its values named by `name`.
template <class Name>
std::string side(const Values& values, const Name& name)
{
    if (!values) {
        return kNothing;
    }
    std::vector<std::string> parts;
    for (const std::int64_t value : *values) {
        parts.push_back(name(value));
    }
    return joined(parts);
}

template <class Name>
std::string change(const std::string& what, const SaveDifference& d, const Name& name)
{
    return what + "：" + side(d.before, name) + " → " + side(d.after, name);
}

}  // namespace

std::string differenceText(const data::Catalog& catalog, const SaveDifference& d)
{
    const auto number = [](std::int64_t v) { return std::to_string(v); };
    const auto member = [&](std::int64_t id) { return catalog.memberLabel(id); };
    const std::string general =
        "武将“" + d.general + "”" + (d.occurrence > 1 ? "（第 " + std::to_string(d.occurrence) + " 条记录）" : "");
    switch (d.field) {
    case SaveField::Gold: return change(partName(SavePart::Gold), d, number);
    case SaveField::Training: return change(partName(SavePart::Training), d, number);
    case SaveField::TalentLimit: return change(partName(SavePart::TalentLimit), d, number);
    case SaveField::Party: return change(partName(SavePart::Party), d, member);
    case SaveField::Office: return change(partName(SavePart::Office), d, member);
    case SaveField::JoinLocks: return change("剧情锁定（加入）", d, number);
    case SaveField::RemoveLocks: return change("剧情锁定（离队）", d, number);
    case SaveField::Inventory: {
        const auto kind = static_cast<InventoryKind>(d.index);
        std::string name = inventoryName(catalog, kind, d.key);
        name = name.empty() ? std::to_string(d.key) : name + " (" + std::to_string(d.key) + ")";
        return change("背包 " + inventoryTitle(d.index) + " " + name, d, number);
    }
    case SaveField::General: return general + "：" + (d.after ? "只在后者中" : "只在前者中");
    case SaveField::Attribute: return change(general + " " + attributeName(d.index), d, number);
    case SaveField::Level: return change(general + " 等级", d, number);
    case SaveField::Equipment:
        return change(general + " " + slotName(d.index), d,
                      [&](std::int64_t id) { return catalog.labelOf(equipmentColumn(d.index), id); });
    case SaveField::Skills:
        return change(general + " 技能", d,
                      [&](std::int64_t id) { return catalog.labelOf(data::CatalogColumn::Skill, id); });
    }
    return "（未知的差异）";
}

std::string differencesText(const data::Catalog& catalog, const std::vector<SaveDifference>& differences)
{
    if (differences.empty()) {
        return "没有差异。";
    }
    std::string text;
    for (const SaveDifference& d : differences) {
        text += differenceText(catalog, d) + "\n";
    }
    return text;
}

}  // namespace korvanth
