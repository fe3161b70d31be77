// korvanth-save unlock FILE: the story lock lifted from every general, as page 其他 lifts it.

#include "edit/rosters.h"
#include "tools/command.h"
#include "tools/json_output.h"
#include "tools/options.h"

namespace korvanth::tool {
namespace {

// Takes no values of its own, so nothing needs parsing or checking in runOn: the loaded save goes
// straight to commitAndPrint with one function for the edit and one for the output.
class Unlock final : public SaveCommand {
public:
    CLI::App* addTo(CLI::App& app) override
    {
        return addSaveCommand(app, "unlock", "Lift the story lock on generals.", save_);
    }

private:
    Ran runOn(Output& output, const LoadedSave& save) override
    {
        // The edit works on the image with the rosters as loaded. The second function captures
        // nothing, so the locks it prints can come only from the written save.
        return commitAndPrint(
            output, save, Change::Unlock, [&](SaveImage& image) { return unlockStoryGenerals(image, save.rosters); },
            [](const LoadedSave& written) {
                return ordered_json{{"joinLocks", locksJson(written.rosters.joinLocks)},
                                    {"removeLocks", locksJson(written.rosters.removeLocks)}};
            });
    }
};

}  // namespace

std::unique_ptr<Command> unlockCommand()
{
    return std::make_unique<Unlock>();
}

}  // namespace korvanth::tool
