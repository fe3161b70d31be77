/*
 * Carries one edit from a copy of the loaded image to the disk. The change runs on the copy, then
 * the file is compared with the loaded bytes and the new structure is checked. Backup and commit
 * come last, so a failed check returns before either starts.
 */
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

Result<LoadedSave> applyEdit(const LoadedSave& save, const ImageChange& change, Change what)
{
    const auto refused = [what](Failure failure) {
        // A change kind already set by the callback is kept.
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
    // With no byte changed there is no backup or commit, but the file is still loaded again.
    if (edited == save.image) {
        return loadSave(save.path, save.catalog);
    }
    if (auto checked = checkMarshalStructure(edited.bytes()); !checked) {
        return refused(checked.failure());
    }
    if (auto backedUp = backUpBeforeFirstWrite(save.path, save.image.bytes()); !backedUp) {
        return backedUp.failure();
    }
    if (auto committed = commitSaveImage(save.path, edited); !committed) {
        return committed.failure();
    }
    return loadSave(save.path, save.catalog);
}

}  // namespace korvanth
