#include "disk/save_edit.h"

#include <algorithm>

#include "core/file_reader.h"
#include "core/marshal_walker.h"
#include "core/utf8.h"

namespace korvanth {

namespace {

namespace fs = std::filesystem;

// The save after a write: read again from the file replaced, or, when that fails, the
// image written. The walk of the written bytes (the check before the write) is theirs
// again when the file holds exactly them.
SavedEdit readBack(const fs::path& path, const Replaced& replaced, SaveImage written, const SaveStructure& walked,
                   std::shared_ptr<const data::Catalog> catalog, WriteRun& run)
{
    auto bytes = readWholeFile(run.files(), replaced.target, path);
    if (!bytes) {
        Failure warning = bytes.failure();
        warning.kind = FailureKind::WrittenNotReadBack;
        return SavedEdit{readSave(path, std::move(written), walked, std::move(catalog)), true, warning,
                         replaced.backup};
    }
    SaveImage read(std::move(bytes).value());
    LoadedSave save = read == written ? readSave(path, std::move(read), walked, std::move(catalog))
                                      : readSave(path, std::move(read), std::move(catalog));
    return SavedEdit{std::move(save), true, replaced.warning, replaced.backup};
}

SavedEdit unwritten(LoadedSave save)
{
    return SavedEdit{std::move(save), false, std::nullopt, std::nullopt};
}

// The backup the player named, when it is one of the save's own, named by itself: a link to
// one is no backup (the folders on the way may be links).
Result<Backup> chooseBackup(FileSystem& files, const fs::path& save, const std::optional<fs::path>& wanted)
{
    const auto backups = listBackups(save, files);
    if (!backups) {
        return backups.failure();
    }
    if (backups->empty()) {
        return Failure{.kind = FailureKind::NoBackups, .path = save};
    }
    if (!wanted) {
        return backups->back();
    }
    const Failure notOne{.kind = FailureKind::NotABackup, .path = save, .detail = utf8Of(*wanted)};
    const auto named = files.status(*wanted);
    if (!named || named->type == FileType::Symlink) {
        return notOne;
    }
    const auto resolved = files.resolve(*wanted);
    if (!resolved) {
        return notOne;
    }
    const auto found = std::find_if(backups->begin(), backups->end(), [&](const Backup& backup) {
        const auto listed = files.resolve(backup.path);
        return listed && *listed == *resolved;
    });
    if (found == backups->end()) {
        return notOne;
    }
    return *found;
}

// A file in the backup folder that the editor can have made: a regular file with one name.
bool isOwnFile(const SystemResult<FileStatus>& status)
{
    return status && status->type == FileType::Regular && status->links == 1;
}

// The backup's bytes, only from the regular file with one name that was listed, the same
// before and after the read: a link, another file's second name or anything else planted
// in the backup folder is refused, on every system.
Result<Bytes> readBackup(FileSystem& files, const fs::path& save, const Backup& backup)
{
    const Failure notOne{.kind = FailureKind::NotABackup, .path = save, .detail = utf8Of(backup.path)};
    const auto before = files.status(backup.path);
    if (!isOwnFile(before)) {
        return notOne;
    }
    auto bytes = readWholeFile(files, backup.path, backup.path);
    if (!bytes) {
        return bytes.failure();
    }
    const auto after = files.status(backup.path);
    if (!isOwnFile(after) || !after->sameFileAs(*before) || after->size != bytes->size()) {
        return notOne;
    }
    return bytes;
}

// A backup fit to be put back: a save of this game that the game can load. walked is
// the backup's structure.
Status checkRestorable(const Backup& backup, const SaveImage& image, const SaveStructure& walked)
{
    if (image.empty()) {
        return Failure{.kind = FailureKind::EmptyFile, .path = backup.path};
    }
    if (!walked.loadable) {
        Failure broken = walked.loadable.failure();
        broken.change = Change::Restore;
        return broken;
    }
    if (MarkerIndex::of(walked).none()) {
        return Failure{.kind = FailureKind::NotASave, .path = backup.path};
    }
    return success();
}

}  // namespace

Result<SavedEdit> applyEdit(const LoadedSave& save, const ImageChange& change, Change what, WriteRun& run)
{
    const auto refused = [what](Failure failure) {
        if (failure.change == Change::None) {
            failure.change = what;
        }
        return failure;
    };
    // A save the game's loader cannot read already is not edited: nothing of it can be
    // trusted, and the result could not be loaded either.
    if (!save.loadable) {
        Failure broken = save.loadable.failure();
        broken.kind = FailureKind::SaveBroken;
        broken.path = save.path;
        return refused(broken);
    }
    SaveImage edited = save.image;
    if (auto changed = change(edited); !changed) {
        return refused(changed.failure());
    }
    if (edited == save.image) {
        auto reread = loadSave(save.path, save.catalog);
        if (!reread) {
            return reread.failure();
        }
        return unwritten(std::move(reread).value());
    }
    if (static_cast<std::uintmax_t>(edited.size()) > kMaxSaveFileSize) {
        return refused(Failure{.kind = FailureKind::TooLargeToReopen, .path = save.path});
    }
    // Every byte written is checked: the walk of the edited image, which the save read
    // back afterwards reuses.
    const SaveStructure walked = readSaveStructure(edited.bytes());
    if (!walked.loadable) {
        return refused(walked.loadable.failure());
    }
    const auto replaced =
        replaceSave({.path = save.path, .expected = save.image.bytes(), .bytes = edited.bytes()}, run);
    if (!replaced) {
        return replaced.failure();
    }
    return readBack(save.path, *replaced, std::move(edited), walked, save.catalog, run);
}

Result<RestoredBackup> restoreBackup(const fs::path& save, const std::optional<fs::path>& backup,
                                     std::shared_ptr<const data::Catalog> catalog, WriteRun& run)
{
    FileSystem& files = run.files();
    const auto chosen = chooseBackup(files, save, backup);
    if (!chosen) {
        return chosen.failure();
    }
    auto bytes = readBackup(files, save, *chosen);
    if (!bytes) {
        return bytes.failure();
    }
    SaveImage image(std::move(bytes).value());
    const SaveStructure walked = readSaveStructure(image.bytes());
    if (auto restorable = checkRestorable(*chosen, image, walked); !restorable) {
        return restorable.failure();
    }
    const auto current = readWholeFile(files, save, save);
    if (!current) {
        return current.failure();
    }
    if (*current == image.bytes()) {
        return RestoredBackup{*chosen, unwritten(readSave(save, std::move(image), walked, std::move(catalog)))};
    }
    const auto replaced =
        replaceSave({.path = save, .expected = *current, .bytes = image.bytes(), .backUpAgain = true}, run);
    if (!replaced) {
        return replaced.failure();
    }
    return RestoredBackup{*chosen, readBack(save, *replaced, std::move(image), walked, std::move(catalog), run)};
}

}  // namespace korvanth
