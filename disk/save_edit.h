// The one way a change reaches the disk: made on a copy of the loaded image, checked,
// written whole under the save's lock, and read back so that what is shown is what the
// file holds. Restoring a backup takes the same way.
#pragma once

#include <functional>
#include <optional>

#include "disk/backups.h"
#include "disk/commit.h"
#include "load/load_save.h"

namespace korvanth {

using ImageChange = std::function<Status(SaveImage&)>;

struct SavedEdit {
    LoadedSave save;                 // the save as its file now holds it
    bool written = false;            // false: there was nothing to change, and nothing was written
    std::optional<Failure> warning;  // written, with something to add (Failure::afterWrite())
    // Written: the backup of the save as it was before this run's first write to it (or,
    // after a restore, as it was before the restore).
    std::optional<std::filesystem::path> backup;
};

// Applies change to a copy of save's image and, when it changed anything, writes the
// copy over save.path (replaceSave: locked, checked, backed up, atomic) and reads the
// file again. what names the change in a failure. A save whose own bytes are no complete
// Marshal dumps the game could load is refused before anything else (SaveBroken). The copy
// is written only when:
//   - it is still one or more complete Marshal dumps (the game could load it);
//   - it is no larger than the editor can open again (TooLargeToReopen);
//   - replaceSave's checks pass (the file still holds what was loaded, and so on).
// A change that changes nothing writes nothing: no backup, no rename; the save is read
// again from its file. On failure nothing on disk has changed. Once the new bytes are in
// place the result is success; when reading them back fails, the save shown is the
// image written, with the warning WrittenNotReadBack.
[[nodiscard]] Result<SavedEdit> applyEdit(const LoadedSave& save, const ImageChange& change, Change what,
                                          WriteRun& run);

// Puts a backup of the save (the path as the player names it) back in its place: `backup`,
// which must be one of listBackups(save), or the newest when none is given. The backup
// must be a save the game can load; the save's current state is backed up first, and the
// write passes replaceSave's checks. A backup equal to the save writes nothing.
struct RestoredBackup {
    Backup backup;  // the backup put back
    SavedEdit edit;
};
[[nodiscard]] Result<RestoredBackup> restoreBackup(const std::filesystem::path& save,
                                                   const std::optional<std::filesystem::path>& backup,
                                                   std::shared_ptr<const data::Catalog> catalog, WriteRun& run);

}  // namespace korvanth
