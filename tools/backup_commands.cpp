// korvanth-save backups FILE and restore FILE [BACKUP]: a save's backups listed, and one put
// back. Backups are copies of the file as it was: no names are read, so neither takes --game.

#include "disk/backups.h"
#include "messages/failure_text.h"
#include "tools/command.h"
#include "tools/json_output.h"
#include "tools/options.h"

namespace korvanth::tool {
namespace {

// Asks for the list through the run's own files, the ones a write would use; a failure takes
// Stop's default status 1.
class Backups final : public Command {
public:
    CLI::App* addTo(CLI::App& app) override
    {
        return addFileCommand(app, "backups",
                              "List FILE's backups as JSON in the order they were made (time, size, path, original).",
                              file_);
    }

    Ran run(Output& output) override
    {
        const auto backups = listBackups(pathOf(file_), output.writeRun().files());
        if (!backups) {
            return Stop{failureText(backups.failure())};
        }
        // Made an array from the start: a default JSON value is null, and a FILE with no backups
        // would then print null instead of [].
        ordered_json list = ordered_json::array();
        for (const auto& backup : *backups) {
            list.push_back(backupJson(backup));
        }
        return output.print(list);
    }

private:
    std::string file_;
};

class Restore final : public Command {
public:
    CLI::App* addTo(CLI::App& app) override
    {
        auto* sub = addFileCommand(app, "restore",
                                   "Put a backup of FILE back, the last one made unless BACKUP names one.", file_);
        sub->add_option("BACKUP", backup_, "one of the paths `backups` lists");
        return sub;
    }

    Ran run(Output& output) override
    {
        // An empty backup_ means BACKUP was not given, and nullopt leaves the choice to
        // restoreBackup. The built-in catalog is enough because no names are printed from the
        // result.
        const auto restored =
            restoreBackup(pathOf(file_), backup_.empty() ? std::nullopt : std::optional(pathOf(backup_)),
                          data::Catalog::builtIn(), output.writeRun());
        // Restoring writes the save, so its failure goes through stopFor, which keeps statuses 5
        // and 6 apart from a plain 1.
        if (!restored) {
            return stopFor(restored.failure());
        }
        // Told before printing: if the output then fails, print knows of the write and answers
        // status 4, not 1.
        output.wrote(restored->edit);
        ordered_json out = {{"restored", backupJson(restored->backup)}};
        out.update(otherValuesJson(restored->edit.save.summary));
        return output.print(out);
    }

private:
    std::string file_;
    std::string backup_;
};

}  // namespace

std::unique_ptr<Command> backupsCommand()
{
    return std::make_unique<Backups>();
}

std::unique_ptr<Command> restoreCommand()
{
    return std::make_unique<Restore>();
}

}  // namespace korvanth::tool
