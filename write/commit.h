// Writing a save image back to its file.
#pragma once

#include <filesystem>

#include "core/result.h"
#include "core/save_image.h"

namespace korvanth {

// Replaces the file's content by the image, atomically: the bytes go to a temporary
// file in the same folder, are flushed to disk, and the temporary file is renamed over
// the save, keeping the save's permissions. On failure the save on disk is exactly as
// it was and the message names the reason.
[[nodiscard]] Status commitSaveImage(const std::filesystem::path& path, const SaveImage& image);

// Copies the save as it was to NAME.sav.bak beside it, the first time this process is
// about to write that save; later writes in the same run keep that first backup. Gives
// the backup's path, made now or earlier in the run.
[[nodiscard]] Result<std::filesystem::path> backUpBeforeFirstWrite(const std::filesystem::path& path,
                                                                   ByteView original);

// The backup's path for a save.
[[nodiscard]] std::filesystem::path backupPath(const std::filesystem::path& path);

}  // namespace korvanth
