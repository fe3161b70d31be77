#include "tools/command.h"

#include <utility>

#include "load/game_catalog.h"
#include "messages/failure_text.h"
#include "messages/refusal_text.h"
#include "tools/options.h"
#include "tools/standard_streams.h"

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
    // A text that is not UTF-8 (a file name, say) is printed with U+FFFD where it cannot be
    // read, never refused.
    return printText(json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n');
}

Ran Output::printText(std::string_view text)
{
    std::error_code error = writeOut(text);
    if (closed_) {
        error = std::make_error_code(std::errc::bad_file_descriptor);
    }
    if (!error) {
        return done();
    }
    const std::string said = failureText({.kind = FailureKind::CannotWriteOutput, .error = error});
    if (saved_) {
        return Stop{"修改已写入存档，但" + said, kWrittenButNotPrinted};
    }
    return Stop{said};
}

void Output::wrote(const SavedEdit& edit)
{
    saved_ = saved_ || edit.written;
    if (edit.warning) {
        printError("警告：" + failureText(*edit.warning));
    }
}

std::shared_ptr<const data::Catalog> chooseCatalog(const SaveArgument& save)
{
    if (save.file.empty() && save.game.empty()) {
        return data::Catalog::builtIn();
    }
    const bool named = !save.game.empty();
    auto choice = korvanth::chooseCatalog(pathOf(save.file), named ? std::optional(pathOf(save.game)) : std::nullopt);
    if (choice.fallback && (named || choice.fallback->kind != FailureKind::GameDataNotFound)) {
        printError(builtInNamesText(*choice.fallback));
    }
    for (const auto& problem : choice.builtInFiles) {
        printError(builtInFileText(problem));
    }
    for (const auto& entry : choice.leftOut) {
        printError(leftOutEntryText(entry));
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
