// korvanth-save unlock FILE: the story lock lifted from every general, as page 其他 lifts it.

#include "edit/rosters.h"
#include "tools/command.h"
#include "tools/json_output.h"
#include "tools/options.h"

namespace korvanth::tool {
namespace {

class Unlock final : public Command {
public:
    CLI::App* addTo(CLI::App& app) override
    {
        return addSaveCommand(app, "unlock", "Lift the story lock on generals.", save_);
    }

    Ran run(Output& output) override
    {
        const auto save = open(save_);
        if (!save) {
            return save.failure();
        }
        const auto written = commit(output, *save, Change::Unlock,
                                    [&](SaveImage& image) { return unlockStoryGenerals(image, save->rosters); });
        if (!written) {
            return written.failure();
        }
        return output.print({{"joinLocks", locksJson(written->rosters.joinLocks)},
                             {"removeLocks", locksJson(written->rosters.removeLocks)}});
    }

private:
    SaveArgument save_;
};

}  // namespace

std::unique_ptr<Command> unlockCommand()
{
    return std::make_unique<Unlock>();
}

}  // namespace korvanth::tool
