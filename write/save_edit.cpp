#include "write/save_edit.h"

#include "core/marshal_walker.h"
#include "write/commit.h"

namespace korvanth {

namespace {

Status checkUnchangedOnDisk(const LoadedSave& save)
{
    const auto onDisk = readSaveFile(save.path);
    if (!onDisk) {
        return onDisk.failure();
    }
    if (*onDisk != save.image.bytes()) {
        return Failure{.kind = FailureKind::ChangedOnDisk, .path = save.path};
    }
    return success();
}

}  // namespace

// The file read again after a write, or after a change that found nothing to write.
Result<AppliedEdit> reread(const LoadedSave& save, std::optional<std::filesystem::path> backup)
{
    auto loaded = loadSave(save.path, save.catalog);
    if (!loaded) {
        return loaded.failure();
    }
    return AppliedEdit{.save = std::move(loaded).value(), .backup = std::move(backup)};
}

Result<AppliedEdit> applyEdit(const LoadedSave& save, const ImageChange& change, Change what)
{
    const auto refused = [what](Failure failure) {
        if (failure.change == Change::None) {
            failure.change = what;
        }
        return failure;
    };
    SaveImage edited = save.image;
    if (auto changed = change(edited); !changed) {
        return refused(changed.failure());
    }
    if (auto unchanged = checkUnchangedOnDisk(save); !unchanged) {
        return unchanged.failure();
    }
    if (edited == save.image) {
        return reread(save, std::nullopt);
    }
    if (auto checked = checkMarshalStructure(edited.bytes()); !checked) {
        return refused(checked.failure());
    }
    auto backup = backUpBeforeFirstWrite(save.path, save.image.bytes());
    if (!backup) {
        return backup.failure();
    }
    if (auto committed = commitSaveImage(save.path, edited); !committed) {
        return committed.failure();
    }
    return reread(save, std::move(backup).value());
}

}  // namespace korvanth
