// korvanth-save's subcommands behind one small interface: each adds itself to the command
// line, and when it is the one given, runs and answers with a result, never an exception.
// The save side they share: opening the save named, writing a change through the library.
#pragma once

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"
#include "disk/save_edit.h"
#include "edit/edit_operations.h"
#include "load/load_save.h"

namespace korvanth::tool {

// Exit statuses: 0 done (a warning, if any, on stderr); 1 refused or failed, the save as it
// was (also a command line that cannot be read); 3 an internal error; 4 the change was
// written, but its result could not be printed; 5 the game saved in the last instant: its
// save was kept, the change was not written to the save but kept beside it; 6 the change
// was written, but the file it replaced could not be read to check whether the game saved
// in the last instant: that file is kept beside the save.
constexpr int kRefused = 1;
constexpr int kInternalError = 3;
constexpr int kWrittenButNotPrinted = 4;
constexpr int kSavedMeanwhile = 5;
constexpr int kWrittenNotChecked = 6;

// Why a command stops short: its one line on stderr (after "korvanth-save: ") and its status.
struct Stop {
    std::string message;
    int status = kRefused;
};

template <class T>
using Checked = Result<T, Stop>;
using Ran = Checked<Done>;

inline Ran done()
{
    return Done{};
}

[[nodiscard]] Stop stopFor(const Failure& failure);
[[nodiscard]] Stop stopFor(const Refusal& refusal);

// Standard output, and whether this run has written a save: an output that fails after a
// write must not look like a refusal.
class Output {
public:
    explicit Output(bool closedAtStart) : closed_(closedAtStart) {}

    // Prints the result; a failed output is an error, not a silent success.
    [[nodiscard]] Ran print(const nlohmann::ordered_json& json);
    // Prints text (UTF-8) as it is: the help, the version.
    [[nodiscard]] Ran printText(std::string_view text);
    // A write that happened: remembered, and its warning, if any, said on stderr.
    void wrote(const SavedEdit& edit);

    // This run's writes: the files they go through and the backup made once per run.
    [[nodiscard]] WriteRun& writeRun() noexcept { return run_; }

private:
    bool closed_;  // standard output was closed when the command started
    bool saved_ = false;
    WriteRun run_;
};

// One subcommand.
class Command {
public:
    virtual ~Command() = default;
    // Adds the subcommand, its arguments and their help to the command line.
    virtual CLI::App* addTo(CLI::App& app) = 0;
    // Carries the subcommand out, with its arguments as read.
    [[nodiscard]] virtual Ran run(Output& output) = 0;
};

// The subcommands, one file each.
[[nodiscard]] std::unique_ptr<Command> showCommand();
[[nodiscard]] std::unique_ptr<Command> setCommand();
[[nodiscard]] std::unique_ptr<Command> generalCommand();
[[nodiscard]] std::unique_ptr<Command> partyCommand();
[[nodiscard]] std::unique_ptr<Command> officeCommand();
[[nodiscard]] std::unique_ptr<Command> unlockCommand();
[[nodiscard]] std::unique_ptr<Command> inventoryCommand();
[[nodiscard]] std::unique_ptr<Command> weaponsCommand();
[[nodiscard]] std::unique_ptr<Command> diffCommand();
[[nodiscard]] std::unique_ptr<Command> catalogCommand();
[[nodiscard]] std::unique_ptr<Command> backupsCommand();
[[nodiscard]] std::unique_ptr<Command> restoreCommand();

// A save named on the command line, and the game folder --game names for it.
struct SaveArgument {
    std::string file;
    std::string game;
};

// The names for a save (or, without one, for the game folder alone). Falling back to the
// built-in names goes unremarked only when no game data was looked for by name and none
// was found; otherwise stderr says why, and names each file of the game's whose names
// are the built-in ones.
[[nodiscard]] std::shared_ptr<const data::Catalog> chooseCatalog(const SaveArgument& save);

// The save, read with the names chooseCatalog gives.
[[nodiscard]] Checked<LoadedSave> open(const SaveArgument& save);

// Writes one change to the save, and gives the save as its file now holds it.
[[nodiscard]] Checked<LoadedSave> commit(Output& output, const LoadedSave& save, Change what,
                                         const ImageChange& change);

// Writes one change to the save, then prints the save as its file now holds it, as `shown`
// puts it into JSON.
template <class Shown>
[[nodiscard]] Ran commitAndPrint(Output& output, const LoadedSave& save, Change what, const ImageChange& change,
                                 const Shown& shown)
{
    const auto written = commit(output, save, what, change);
    if (!written) {
        return written.failure();
    }
    return output.print(shown(*written));
}

// A subcommand that works on the save it names, opened before anything else: a save that
// does not open stops it with the reason.
class SaveCommand : public Command {
public:
    [[nodiscard]] Ran run(Output& output) override;

protected:
    // Carries the subcommand out on the save as opened.
    [[nodiscard]] virtual Ran runOn(Output& output, const LoadedSave& save) = 0;

    SaveArgument save_;  // for addTo to fill
};

}  // namespace korvanth::tool
