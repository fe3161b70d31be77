// The one way a change reaches the disk: made on a copy of the loaded image, checked,
// written whole, and read back so that what is shown is what the file holds.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "load/load_save.h"

namespace korvanth {

using ImageChange = std::function<Status(SaveImage&)>;

// A change that reached the disk, or found nothing to change.
struct AppliedEdit {
    LoadedSave save;  // the file as it now is
    // Where the save as it was before this run's first write is kept; nothing when the
    // change left every byte as it was and nothing was written.
    std::optional<std::filesystem::path> backup;
};

// Applies change to a copy of save's image and, when it changed anything, writes the
// copy over save.path and loads the file again. what names the change in a failure.
// The copy is written only when:
//   - it is still one or more complete Marshal dumps (the game could load it);
//   - the file on disk still holds exactly what was loaded (the game did not save into
//     the same slot meanwhile; the failure is then ChangedOnDisk);
//   - the save could be backed up, on the first write of this run (NAME.sav.bak).
// On failure nothing on disk has changed.
[[nodiscard]] Result<AppliedEdit> applyEdit(const LoadedSave& save, const ImageChange& change,
                                            Change what = Change::None);

}  // namespace korvanth
