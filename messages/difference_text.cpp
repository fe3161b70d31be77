/*
 * Turns the differences between two saves into Chinese text, one line for each. comparisonText
 * passes a successful comparison on to differencesText, which calls differenceText for every
 * entry. That function picks a label and a way of naming a value by the entry's field, and change
 * sets the two sides around an arrow. side renders one list of values or the reason there is none;
 * stockSide does so for a whole inventory, whose list alternates ids and counts.
 */
#include "messages/difference_text.h"

#include "edit/edit_operations.h"
#include "messages/failure_text.h"

namespace korvanth {

namespace {

using Values = std::optional<std::vector<std::int64_t>>;

// Stands for a side without a value, whereas joined gives （空） for a list that was read but holds
// no entries.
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

// One side, its values named by `name`; why it holds nothing where it holds a value that
// cannot be read.
template <class Name>
std::string side(const Values& values, const std::optional<Unread>& why, const Name& name)
{
    if (!values) {
        // NotFound and a missing reason both read as （无）; any other reason is spelled out, so that
        // unreadable data is not taken for absent data.
        return why && *why != Unread::NotFound ? "（无法读取：" + unreadText(*why) + "）" : kNothing;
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
    return what + "：" + side(d.before, d.beforeUnread, name) + " → " + side(d.after, d.afterUnread, name);
}

// A whole inventory Hash, id and count after id and count: "青龙刀 (14)×9、…".
std::string stockSide(const data::Catalog& catalog, InventoryKind kind, const Values& values,
                      const std::optional<Unread>& why)
{
    if (!values) {
        return side(values, why, [](std::int64_t) { return std::string(); });
    }
    std::vector<std::string> parts;
    // The test on i + 1 leaves out a last id that has no count: five values give two entries.
    // Written as a sum, it also holds for an empty list, where size() - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < values->size(); i += 2) {
        const std::int64_t id = (*values)[i];
        const std::string name = inventoryName(catalog, kind, id);
        parts.push_back((name.empty() ? std::to_string(id) : name + " (" + std::to_string(id) + ")") + "×" +
                        std::to_string((*values)[i + 1]));
    }
    return joined(parts);
}

}  // namespace

std::string differenceText(const data::Catalog& catalog, const SaveDifference& d)
{
    const auto number = [](std::int64_t v) { return std::to_string(v); };
    const auto member = [&](std::int64_t id) { return catalog.memberLabel(id); };
    // occurrence tells apart records of the same name: 2 adds （第 2 条记录） after the name, while 1
    // adds nothing.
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
        // d.index is used both as the InventoryKind and as the row of kInventoryTable in
        // inventoryTitle, so the two must keep the same order.
        const auto kind = static_cast<InventoryKind>(d.index);
        if (d.wholeList) {
            return "背包 " + inventoryTitle(d.index) + "：" + stockSide(catalog, kind, d.before, d.beforeUnread) +
                   " → " + stockSide(catalog, kind, d.after, d.afterUnread);
        }
        std::string name = inventoryName(catalog, kind, d.key);
        name = name.empty() ? std::to_string(d.key) : name + " (" + std::to_string(d.key) + ")";
        return change("背包 " + inventoryTitle(d.index) + " " + name, d, number);
    }
    // Only the presence of d.after decides here: with no list there, the record is taken to be in
    // the first save alone.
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

std::string unreadText(Unread why)
{
    switch (why) {
    case Unread::NotFound: return "存档中没有它";
    case Unread::OtherKind: return "类型不对";
    case Unread::CutOff: return "数据被截断";
    case Unread::Malformed: return "内容无法识别";
    }
    return "内容无法识别";
}

std::string comparisonText(const data::Catalog& catalog, const Result<std::vector<SaveDifference>>& differences)
{
    if (!differences) {
        return "无法比较：" + failureText(differences.failure());
    }
    return differencesText(catalog, *differences);
}

std::string differencesText(const data::Catalog& catalog, const std::vector<SaveDifference>& differences)
{
    if (differences.empty()) {
        return "没有差异。";
    }
    std::string text;
    for (const SaveDifference& d : differences) {
        // The last line ends in a newline too, unlike the 没有差异。 returned above.
        text += differenceText(catalog, d) + "\n";
    }
    return text;
}

}  // namespace korvanth
