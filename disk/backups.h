// Backups of a save, kept beside it in NAME.sav.backups/ as NAME-YYYYMMDD-HHMMSSZ-N.sav:
// the UTC time it was made and a number one past the highest the save's backups have, so
// that their order is the order they were made in whatever the clock did. The first backup
// of a save, the save as it was before the editor first changed it, is marked as such
// (NAME-YYYYMMDD-HHMMSSZ-1-original.sav) and never removed; of the others the newest 20 are
// kept. Each run of the editor backs a save up right before its first write to it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/file_system.h"
#include "core/result.h"

namespace korvanth {

inline constexpr std::size_t kNewestBackupsKept = 20;

struct Backup {
    std::filesystem::path path;
    std::string time;  // when it was made, local time: "2026-05-01 14:03:22"
    std::uintmax_t size = 0;
    bool original = false;  // the first backup of the save
};

// The folder a save's backups are kept in: NAME.sav.backups beside the file (target: the
// save with every link followed).
[[nodiscard]] std::filesystem::path backupFolderFor(const std::filesystem::path& target);

// The backups of a save (the path as the player names it), in the order they were made,
// the last made last. A save never backed up has none. Only regular files named after the
// save in its own backup folder count (those of the editor's first versions, named
// NAME-YYYYMMDD-HHMMSS[-N].sav in local time, before the others).
[[nodiscard]] Result<std::vector<Backup>> listBackups(const std::filesystem::path& save,
                                                      FileSystem& files = systemFileSystem());

// Writes bytes, the save's content, as a new backup of target (the save with every link
// followed) whose status is `save`: a temporary file in the backup folder, flushed, given
// the save's mode and (where the system lets it) owner, and renamed to a name no other
// backup has. Returns the
// backup's path, or the system's reason. Removes nothing: pruneBackups does, once the write
// the backup was made for has gone ahead.
[[nodiscard]] SystemResult<std::filesystem::path> writeBackup(FileSystem& files, const std::filesystem::path& target,
                                                              const FileStatus& save, ByteView bytes,
                                                              std::chrono::system_clock::time_point now);

// Removes target's backups beyond the newest 20, never the original.
void pruneBackups(FileSystem& files, const std::filesystem::path& target);

}  // namespace korvanth
