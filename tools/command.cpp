/*
 * Gives the subcommands their common path from a save argument to an exit status. A SaveCommand
 * opens its save with the chosen names and passes it to runOn, which may write through commit and
 * then print. Failures and refusals become a Stop with a message and a status. Output remembers
 * whether a write happened, so wrote must come before print for a failed output to be told apart
 * from a refusal.
 */
#include "tools/command.h"

#include <cerrno>
#include <iostream>
#include <utility>

#include "load/game_catalog.h"
#include "messages/failure_text.h"
#include "messages/refusal_text.h"
#include "tools/options.h"

namespace korvanth::tool {

Stop stopFor(const Failure& failure)
{
    switch (failure.kind) {
    case FailureKind::SavedMeanwhile: return {failureText(failure), kSavedMeanwhile};
    case FailureKind::NotCheckedKeptBeside: return {failureText(failure), kWrittenNotChecked};
    default: return {failureText(failure), kRefused};
    }
}

Stop stopFor(const Refusal& refusal)
{
    return {refusalText(refusal)};
}

Ran Output::print(const nlohmann::ordered_json& json)
{
    // Cleared so that flushed reports an error from this output, not one left by an earlier call;
    // with errno still 0 it falls back to EIO.
    errno = 0;
    std::cout << json.dump(2) << '\n';
    return flushed();
}

Ran Output::flushed()
{
    std::cout.flush();
    std::error_code error;
    if (closed_) {
        error = std::make_error_code(std::errc::bad_file_descriptor);
    } else if (!std::cout) {
        error = {errno != 0 ? errno : EIO, std::generic_category()};
    } else {
        return done();
    }
    const std::string text = failureText({.kind = FailureKind::CannotWriteOutput, .error = error});
    if (saved_) {
        return Stop{"修改已写入存档，但" + text, kWrittenButNotPrinted};
    }
    return Stop{text};
}

void Output::wrote(const SavedEdit& edit)
{
    // Kept once true: a later edit that wrote nothing must not hide an earlier write.
    saved_ = saved_ || edit.written;
    if (edit.warning) {
        std::cerr << "korvanth-save: 警告：" << failureText(*edit.warning) << '\n';
    }
}

std::shared_ptr<const data::Catalog> chooseCatalog(const SaveArgument& save)
{
    if (save.file.empty() && save.game.empty()) {
        return data::Catalog::builtIn();
    }
    const bool named = !save.game.empty();
    auto choice = korvanth::chooseCatalog(pathOf(save.file), named ? std::optional(pathOf(save.game)) : std::nullopt);
    // Without --game, GameDataNotFound passes in silence; with --game naming a folder, the same
    // failure is printed.
    if (choice.fallback && (named || choice.fallback->kind != FailureKind::GameDataNotFound)) {
        std::cerr << "korvanth-save: " << builtInNamesText(*choice.fallback) << '\n';
    }
    for (const auto& entry : choice.leftOut) {
        std::cerr << "korvanth-save: " << leftOutEntryText(entry) << '\n';
    }
    return std::move(choice.catalog);
}

Checked<LoadedSave> open(const SaveArgument& save)
{
    auto loaded = loadSave(pathOf(save.file), chooseCatalog(save));
    if (!loaded) {
        return Stop{failureText(loaded.failure())};
    }
    return std::move(loaded).value();
}

Ran SaveCommand::run(Output& output)
{
    const auto save = open(save_);
    if (!save) {
        return save.failure();
    }
    return runOn(output, *save);
}

Checked<LoadedSave> commit(Output& output, const LoadedSave& save, Change what, const ImageChange& change)
{
    auto written = applyEdit(save, change, what, output.writeRun());
    if (!written) {
        return stopFor(written.failure());
    }
    output.wrote(*written);
    return std::move(written->save);
}

}  // namespace korvanth::tool
