// korvanth-save set FILE gold=N training=N talent=N: the three values of page 其他.

#include "edit/other_values.h"
#include "messages/failure_text.h"
#include "tools/command.h"
#include "tools/json_output.h"
#include "tools/options.h"

namespace korvanth::tool {
namespace {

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
        const auto assignments = parseAssignments(values_, {"gold", "training", "talent"});
        if (!assignments) {
            return assignments.failure();
        }
        const auto save = open(save_);
        if (!save) {
            return save.failure();
        }
        // The window writes every value it shows; a value not named keeps what the file holds.
        OtherValues values{save->summary.gold, save->summary.training, save->summary.talentLimit};
        const struct {
            const char* key;
            SavePart part;
            Bounds bounds;
            std::optional<std::int64_t> OtherValues::*value;
        } fields[] = {{"gold", SavePart::Gold, kGoldBounds, &OtherValues::gold},
                      {"training", SavePart::Training, kTrainingBounds, &OtherValues::training},
                      {"talent", SavePart::TalentLimit, kTalentBounds, &OtherValues::talentLimit}};
        for (const auto& field : fields) {
            const auto it = assignments->find(field.key);
            if (it == assignments->end()) {
                continue;
            }
            const auto value = parseRanged(partName(field.part), it->second, field.bounds);
            if (!value) {
                return value.failure();
            }
            values.*field.value = *value;
        }
        const auto written = commit(output, *save, Change::OtherValues,
                                    [&](SaveImage& image) { return writeOtherValues(image, values); });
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
