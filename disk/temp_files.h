// The temporary files the write path makes beside a file it replaces: their names, and
// their removal when the process is interrupted or, after a crash, on the next write.
// Only a file the write path made and named so is ever removed that way: a name no player
// would choose, the file made where no file was. Once a temporary file has taken another
// name (the save's, a backup's, or the name beside the save that the file it swaps out
// will carry) it is no longer one, and nothing removes it as one.
#pragma once

#include <filesystem>
#include <string>

#include "core/file_system.h"

namespace korvanth {

// A temporary file's name for replacing `target`: ".NAME.korvanth-XXXXXX.tmp" beside it,
// the six X letters and digits.
[[nodiscard]] std::filesystem::path tempPathFor(const std::filesystem::path& target);

// Whether `name` (a file name alone) is of exactly that pattern for a target named `targetName`.
[[nodiscard]] bool isTempNameFor(const std::filesystem::path& name, const std::filesystem::path& targetName);

// Installs handlers for SIGINT and SIGTERM (on Windows, for the console's Ctrl+C, Ctrl+Break
// and close) that remove every temporary file still listed (removeListedTempFiles), then
// end the process as the signal would have. Each front end calls it once at its start.
void removeTempFilesOnInterrupt();

// What those handlers do: removes every temporary file still listed. Safe in a signal
// handler (no allocation, no lock).
void removeListedTempFiles() noexcept;

// Lists a temporary file for removal on interruption; forgetTempFile takes it off once it
// has been renamed into place or removed. Safe against the signal arriving at any point.
void listTempFile(const std::filesystem::path& path);
void forgetTempFile(const std::filesystem::path& path);

// Removes, in target's folder, the regular files with one name that are named as temporary
// files for target: those an interrupted write left. Best effort: what cannot be removed
// stays for the next write.
void removeStaleTempFiles(FileSystem& files, const std::filesystem::path& target);

// A temporary file being written beside a target; removed unless moved into place.
class TempFile {
public:
    explicit TempFile(FileSystem& files) : files_(files) {}
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Creates the file, under a name no file had, beside target.
    [[nodiscard]] std::error_code create(const std::filesystem::path& target);
    // Writes all the bytes.
    [[nodiscard]] std::error_code write(ByteView bytes);
    [[nodiscard]] std::error_code close();
    // Renames the file to `to`; over an existing file only when replace is true. Moved, it
    // is no longer a temporary file: neither hidden, nor listed, nor removed with this object.
    [[nodiscard]] std::error_code moveTo(const std::filesystem::path& to, bool replace);

    [[nodiscard]] FileHandle handle() const noexcept { return handle_; }
    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

private:
    FileSystem& files_;
    std::filesystem::path path_;
    FileHandle handle_;
    bool shown_ = false;  // no longer hidden (FileSystem::unhide)
    bool placed_ = false;
};

}  // namespace korvanth
