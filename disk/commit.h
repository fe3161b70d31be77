// Replacing a save's bytes on disk: under the save's lock, checked, backed up, written to
// a temporary file beside it and renamed over it in one step.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>

#include "core/bytes.h"
#include "core/file_system.h"
#include "core/result.h"

namespace korvanth {

// One run of the editor (a window from start to close, one korvanth-save command): the
// file system it writes through, the saves it has backed up so far, and how long it
// waits for another writer of the same save. Each front end owns its run and passes it
// to every write.
class WriteRun {
public:
    explicit WriteRun(FileSystem& files = systemFileSystem()) : files_(&files) {}

    [[nodiscard]] FileSystem& files() const noexcept { return *files_; }

    // The backup this run made of a save (target: every link followed), the latest when
    // it made more than one; nothing before its first write to the save.
    [[nodiscard]] std::optional<std::filesystem::path> backupOf(const std::filesystem::path& target) const
    {
        const auto found = backedUp_.find(target);
        return found == backedUp_.end() ? std::nullopt : std::optional(found->second);
    }
    void markBackedUp(const std::filesystem::path& target, std::filesystem::path backup)
    {
        backedUp_.insert_or_assign(target, std::move(backup));
    }

    // Another writer holds a save's lock for a few milliseconds; one that holds it longer
    // than this is given up on (LockedByAnotherWriter).
    std::chrono::milliseconds lockWait{5000};

private:
    FileSystem* files_;
    std::map<std::filesystem::path, std::filesystem::path> backedUp_;  // save, its backup
};

struct Replacement {
    std::filesystem::path path;  // the save as the player named it (a link is followed)
    ByteView expected;           // what the save must still hold
    ByteView bytes;              // what it is to hold
    bool backUpAgain = false;    // back up the save even if this run already has (before a restore)
};

struct Replaced {
    std::filesystem::path target;    // the file replaced: the save with every link followed
    std::optional<Failure> warning;  // the new bytes are in place, with something to add (Failure::afterWrite())
    std::filesystem::path backup;    // the backup of the save as it was: made now, or earlier in the run
};

// Replaces the save's content by bytes. Holds the save's exclusive lock from the first
// check to the rename, and writes only when:
//   - the save is a regular file with one name (NotAFile, HardLinked), that the running
//     user may write (ReadOnly);
//   - it still holds `expected`, checked after the lock is taken and again right before
//     the replace (ChangedOnDisk), so that neither a second writer nor the game saving
//     into the slot meanwhile loses its save;
//   - the new file can keep the save's owner, group, mode and extended attributes
//     (CannotKeepOwner, CannotKeepAttributes);
//   - the save has been backed up, on this run's first write to it (CannotBackUp); the
//     backup is made after every other check, and removed again when nothing was replaced
//     (the replace failed, or the game's save was swapped back), so that no refused write
//     pushes an older backup out.
// The replace swaps the new file and the save (FileSystem::exchange), the new file having
// first taken the name the file swapped out then keeps beside the save (STEM-replaced.sav),
// and then checks that the file swapped out is the one checked and holds `expected`. It
// then goes (a warning, ReplacedNotRemoved, where it cannot). A game that saved in that last
// instant, by a rename or into the file where it stands, gets its save swapped back, and the
// new file is kept beside it (SavedMeanwhile). When the file swapped out cannot be read, the
// outcome is not known: it is swapped back, or kept beside the save where it cannot be
// (NotCheckedPutBack, NotCheckedKeptBeside). From the swap on, nothing that may be the game's
// save is removed, whatever fails or interrupts the write. Where files cannot swap names,
// the new file is renamed over the save right after the last check.
// A symbolic link stays a link: the file it leads to is replaced, the temporary file
// beside that file. Stale temporary files of an interrupted write are removed first.
// On failure the save holds exactly what it held (or what the game saved into it), but for
// the failures that say the new file stands in its place (SavedMeanwhile with an error,
// NotCheckedKeptBeside); once the replace has succeeded the result is success, with a
// warning if the folder could not be flushed or the file swapped out not removed.
[[nodiscard]] Result<Replaced> replaceSave(const Replacement& replacement, WriteRun& run);

// Whether replaceSave could write the save now as far as its name and permissions go: the
// same refusals (HardLinked, ReadOnly, CannotWrite), found without writing, so that the
// window can say so when the save is opened.
[[nodiscard]] Status checkSaveWritable(const std::filesystem::path& path, FileSystem& files = systemFileSystem());

}  // namespace korvanth
