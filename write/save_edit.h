// The one way a change reaches the disk: made on a copy of the loaded image, written
// whole, and read back so that what is shown is what the file holds.
#pragma once

#include <functional>

#include "load/load_save.h"

namespace korvanth {

using ImageChange = std::function<Status(SaveImage&)>;

// Applies change to a copy of save's image, commits the copy over save.path and loads
// the file again. On failure nothing on disk has changed.
[[nodiscard]] Result<LoadedSave> applyEdit(const LoadedSave& save, const ImageChange& change);

}  // namespace korvanth
