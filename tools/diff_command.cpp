// korvanth-save diff FILE OTHER: what differs between two saves, by the keys `show` prints.

#include "data/name_tables.h"
#include "load/save_diff.h"
#include "messages/failure_text.h"
#include "tools/command.h"
#include "tools/json_output.h"
#include "tools/options.h"

namespace korvanth::tool {
namespace {

// One side of a whole inventory Hash: {"id": count, ...}.
ordered_json stockJson(const std::vector<std::int64_t>& values)
{
    ordered_json stock = ordered_json::object();
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        stock[std::to_string(values[i])] = values[i + 1];
    }
    return stock;
}

// One side of a difference: a number, a list, null where that save lacks the value, or
// {"unreadable": why} where it holds one that cannot be read.
ordered_json sideJson(const SaveDifference& d, const std::optional<std::vector<std::int64_t>>& values,
                      const std::optional<Unread>& why)
{
    if (!values) {
        if (why && *why != Unread::NotFound) {
            return {{"unreadable", unreadKey(*why)}};
        }
        return nullptr;
    }
    if (d.wholeList) {
        return stockJson(*values);
    }
    switch (d.field) {
    case SaveField::Party:
    case SaveField::Office: {
        ordered_json codes = ordered_json::array();
        for (const auto id : *values)
            codes.push_back(data::codeForGameId(id));
        return codes;
    }
    case SaveField::JoinLocks:
    case SaveField::RemoveLocks:
    case SaveField::Skills: return *values;
    case SaveField::General: return true;
    default: return values->empty() ? ordered_json(nullptr) : ordered_json(values->front());
    }
}

// The key of a change to a general: "present" for the general itself.
std::string generalChangeKey(const SaveDifference& d)
{
    switch (d.field) {
    case SaveField::General: return "present";
    case SaveField::Attribute: return std::string(attributeKey(d.index));
    case SaveField::Level: return "level";
    case SaveField::Equipment: return std::string(slotKey(d.index));
    default: return "skills";
    }
}

// What differs, by the keys `show` prints: {"gold": {"before": …, "after": …}, "party": …,
// "inventory": {"weapons": {"14": …}}, "generals": [{"name", "occurrence", "changes"}]}. An
// inventory Hash that cannot be read on one side is one change of the whole Hash:
// {"weapons": {"before": {"unreadable": …}, "after": {"14": 9, …}}}.
ordered_json diffJson(const std::vector<SaveDifference>& differences)
{
    ordered_json out = ordered_json::object();
    ordered_json generals = ordered_json::array();
    for (const auto& d : differences) {
        const ordered_json change = {{"before", sideJson(d, d.before, d.beforeUnread)},
                                     {"after", sideJson(d, d.after, d.afterUnread)}};
        switch (d.field) {
        case SaveField::Gold: out["gold"] = change; break;
        case SaveField::Training: out["training"] = change; break;
        case SaveField::TalentLimit: out["talentLimit"] = change; break;
        case SaveField::Party: out["party"] = change; break;
        case SaveField::Office: out["office"] = change; break;
        case SaveField::JoinLocks: out["joinLocks"] = change; break;
        case SaveField::RemoveLocks: out["removeLocks"] = change; break;
        case SaveField::Inventory: {
            ordered_json& list = out["inventory"][std::string(inventoryKey(static_cast<InventoryKind>(d.index)))];
            (d.wholeList ? list : list[std::to_string(d.key)]) = change;
            break;
        }
        default:
            if (generals.empty() || generals.back()["name"] != d.general ||
                generals.back()["occurrence"] != d.occurrence) {
                generals.push_back(
                    {{"name", d.general}, {"occurrence", d.occurrence}, {"changes", ordered_json::object()}});
            }
            generals.back()["changes"][generalChangeKey(d)] = change;
        }
    }
    if (!generals.empty()) {
        out["generals"] = std::move(generals);
    }
    return out;
}

class Diff final : public Command {
public:
    CLI::App* addTo(CLI::App& app) override
    {
        auto* sub =
            addSaveCommand(app, "diff", "Print what differs from FILE in OTHER, as JSON (only what differs).", save_);
        sub->add_option("OTHER", other_, "the other save")->required();
        return sub;
    }

    // Both saves read with the names of the first one's game (or --game's).
    Ran run(Output& output) override
    {
        const auto before = open(save_);
        if (!before) {
            return before.failure();
        }
        const auto after = loadSave(pathOf(other_), before->catalog);
        if (!after) {
            return Stop{failureText(after.failure())};
        }
        const auto differences = diffSaves(*before, *after);
        if (!differences) {
            return Stop{"无法比较这两个存档：" + failureText(differences.failure())};
        }
        return output.print(diffJson(*differences));
    }

private:
    SaveArgument save_;
    std::string other_;
};

}  // namespace

std::unique_ptr<Command> diffCommand()
{
    return std::make_unique<Diff>();
}

}  // namespace korvanth::tool
