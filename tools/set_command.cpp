// korvanth-save set FILE gold=N training=N talent=N: the three values of page 其他.

#include "edit/other_values.h"
#include "messages/failure_text.h"
#include "tools/command.h"
#include "tools/json_output.h"
#include "tools/options.h"

namespace korvanth::tool {
namespace {

// The accepted keys come from the same table that run walks, so a field added to kOtherValueFields
// is both accepted and applied without a change here.
std::vector<std::string_view> otherValueKeys()
{
    std::vector<std::string_view> keys;
    for (const OtherValueField& field : kOtherValueFields) {
        keys.push_back(field.key);
    }
    return keys;
}

// This command opens its save itself instead of taking a loaded one. It lays the named values over
// those just loaded, commits the full set and prints the summary of the result.
class Set final : public Command {
public:
    CLI::App* addTo(CLI::App& app) override
    {
        auto* sub =
            addSaveCommand(app, "set", "Change gold, training value and talent limit as page 其他 does.", save_);
        sub->add_option("VALUES", values_, "gold=N training=N talent=N");
        return sub;
    }

    Ran run(Output& output) override
    {
        // Unknown and repeated keys are refused before the save is opened, so such a mistake is
        // reported even when the file cannot be read.
        const auto assignments = parseAssignments(values_, otherValueKeys());
        if (!assignments) {
            return assignments.failure();
        }
        const auto save = open(save_);
        if (!save) {
            return save.failure();
        }
        // The window writes every value it shows; a value not named keeps what the file holds.
        OtherValues values{save->summary.gold, save->summary.training, save->summary.talentLimit};
        // The walk follows the table, not the order typed, so with several bad numbers the first
        // in table order is reported. Given only gold=500, the other fields take the continue and
        // keep their loaded values.
        for (const OtherValueField& field : kOtherValueFields) {
            const auto it = assignments->find(std::string(field.key));
            if (it == assignments->end()) {
                continue;
            }
            const auto value = parseInteger(partName(field.part), it->second, field.bounds);
            if (!value) {
                return value.failure();
            }
            // field.value is a pointer to a member of OtherValues, which lets one loop set
            // whichever value the row names. It is set only after the bounds check, and nothing is
            // committed until the loop ends.
            values.*field.value = *value;
        }
        const auto written = commit(output, *save, Change::OtherValues,
                                    [&](SaveImage& image) { return writeOtherValues(image, save->markers, values); });
        if (!written) {
            return written.failure();
        }
        return output.print(otherValuesJson(written->summary));
    }

private:
    SaveArgument save_;
    std::vector<std::string> values_;
};

}  // namespace

std::unique_ptr<Command> setCommand()
{
    return std::make_unique<Set>();
}

}  // namespace korvanth::tool
