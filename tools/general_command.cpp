// korvanth-save general FILE (--row N | --name NAME) KEY=VALUE...: one general, as page 武将
// changes it.

#include "edit/generals.h"
#include "messages/failure_text.h"
#include "tools/command.h"
#include "tools/json_output.h"
#include "tools/options.h"
#include "tools/standard_streams.h"

namespace korvanth::tool {
namespace {

// A row past the general list, the row as typed.
std::string noSuchRowText(const std::string& /*what*/, const std::string& given, Bounds rows)
{
    return "没有第 " + given + " 行武将（共 " + std::to_string(rows.high) + " 行）。";
}

// The options are kept as text and parsed in run, so a bad number gets the tool's own message.
// Keys are checked before the save is opened, values after it, because the equipment and skill
// rules need the catalog.
class General final : public Command {
public:
    CLI::App* addTo(CLI::App& app) override
    {
        auto* sub = addSaveCommand(app, "general", "Change one general as page 武将 does.", save_);
        auto* row = sub->add_option("--row", row_, "the general's row in the general list, from 1");
        sub->add_option("--name", name_, "the general's name (its first row)")->excludes(row);
        sub->add_option(
            "VALUES", values_,
            "wu= ji= zhi= fang= su= gong= weapon=ID shield=ID helmet=ID armour=ID accessory=ID skills=ID,ID,...");
        return sub;
    }

    Ran run(Output& output) override
    {
        // excludes rules out both options together, but not neither. An empty value counts as not
        // given.
        if (row_.empty() && name_.empty()) {
            return Stop{"请用 --row 或 --name 指定武将。"};
        }
        // These keys come from the same functions generalJson prints with, so printed keys can be
        // typed back. The level is printed too but has no key here.
        std::vector<std::string_view> keys;
        for (std::size_t k = 0; k < kAttributeCount; ++k)
            keys.push_back(attributeKey(k));
        for (std::size_t s = 0; s < kEquipmentSlots; ++s)
            keys.push_back(slotKey(s));
        keys.push_back("skills");
        const auto assignments = parseAssignments(values_, keys);
        if (!assignments) {
            return assignments.failure();
        }
        const auto save = open(save_);
        if (!save) {
            return save.failure();
        }
        const auto index = findRow(*save);
        if (!index) {
            return index.failure();
        }
        // writeGenerals takes the values of the whole list, in the order of save->generals.
        // Copying them all and replacing one entry leaves the others equal to what was read.
        std::vector<GeneralValues> edited;
        for (const auto& general : save->generals)
            edited.push_back(general.values);
        auto changed = editedGeneral(*save->catalog, edited[*index], *assignments);
        if (!changed) {
            return changed.failure();
        }
        edited[*index] = std::move(*changed);

        const auto written = commit(output, *save, Change::Generals, [&](SaveImage& image) -> Status {
            auto result = writeGenerals(image, save->generals, edited);
            if (!result)
                return result.failure();
            // An entry in notWritten is turned into a failure, so that the command does not report
            // success with a change left out. Only the first entry is named.
            if (!result->notWritten.empty()) {
                return Failure{.kind = FailureKind::RecordIncomplete, .detail = result->notWritten.front()};
            }
            return success();
        });
        if (!written) {
            return written.failure();
        }
        // The general as read back: the same record, found at the same row. The change is
        // written either way; one not found again is shown as it was written.
        const auto& before = save->generals[*index];
        // The length is tested first, so the index is valid when the name is read. With index 4
        // and only 4 generals read back, the warning path is taken.
        if (*index >= written->generals.size() || written->generals[*index].name != before.name) {
            printError("警告：修改已写入，但写入后读不回武将“" + before.name + "”。");
            // Only the values are the edited ones; the other fields, such as name and position,
            // stay as first read.
            GeneralRecord asWritten = before;
            asWritten.values = edited[*index];
            return output.print(generalJson(*save->catalog, *index, asWritten));
        }
        return output.print(generalJson(*written->catalog, *index, written->generals[*index]));
    }

private:
    // The index of the general --row or --name picks.
    Checked<std::size_t> findRow(const LoadedSave& save) const
    {
        // run has made sure that --row or --name is set, so an empty row_ means a search by name.
        if (!row_.empty()) {
            const auto row =
                parseInteger("--row", row_, Bounds{1, static_cast<std::int64_t>(save.generals.size())}, noSuchRowText);
            if (!row) {
                return row.failure();
            }
            // The lower bound of 1 keeps this from going below zero: --row 3 gives index 2.
            return static_cast<std::size_t>(*row - 1);
        }
        // If a name repeats, the first match wins, and a later general of that name is reached
        // only by --row.
        for (std::size_t i = 0; i < save.generals.size(); ++i) {
            if (save.generals[i].name == name_)
                return i;
        }
        return Stop{"存档中没有武将“" + name_ + "”。"};
    }

    // The general's values with the arguments' changes, each checked by the window's rules.
    static Checked<GeneralValues> editedGeneral(const data::Catalog& catalog, const GeneralValues& old,
                                                const std::map<std::string, std::string>& args)
    {
        // Starts from the old values, so keys not given keep theirs, level included. The old
        // values stay unchanged for the rule checks below.
        GeneralValues edited = old;
        for (std::size_t k = 0; k < kAttributeCount; ++k) {
            if (const auto it = args.find(std::string(attributeKey(k))); it != args.end()) {
                const auto value = parseInteger(attributeName(k), it->second, kAttributeBounds);
                if (!value) {
                    return value.failure();
                }
                edited.attributes[k] = *value;
            }
        }
        for (std::size_t s = 0; s < kEquipmentSlots; ++s) {
            if (const auto it = args.find(std::string(slotKey(s))); it != args.end()) {
                const auto picked = parseInteger(slotName(s), it->second, kIdBounds);
                if (!picked) {
                    return picked.failure();
                }
                // The rule gets the id now held as well as the one picked, and its answer is what
                // is stored.
                const auto chosen = chooseEquipment(catalog, s, old.equipment[s], *picked);
                if (!chosen) {
                    return stopFor(chosen.failure());
                }
                edited.equipment[s] = *chosen;
            }
        }
        if (const auto it = args.find("skills"); it != args.end()) {
            auto skills = parseList("技能", it->second, kIdBounds);
            if (!skills) {
                return skills.failure();
            }
            // The list is replaced whole: skills=5,8 drops every other id. The move comes first
            // because the check reads edited.skills; on a refusal the local copy is simply
            // discarded.
            edited.skills = std::move(*skills);
            if (const auto verdict = checkSkillList(catalog, old.skills, edited.skills); !verdict) {
                return stopFor(verdict.failure());
            }
        }
        return edited;
    }

    SaveArgument save_;
    std::string row_;
    std::string name_;
    std::vector<std::string> values_;
};

}  // namespace

std::unique_ptr<Command> generalCommand()
{
    return std::make_unique<General>();
}

}  // namespace korvanth::tool
