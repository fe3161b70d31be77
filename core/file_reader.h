// Reading files through the file-system seam: saves and the game's database files whole, its
// archive piece by piece. One size cap and one failure shape for all of them: CannotRead
// (with the system's error), NotAFile or FileTooLarge, naming the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "core/bytes.h"
#include "core/file_system.h"
#include "core/result.h"

namespace korvanth {

// Larger files are not saves of this game (a real save is well under a megabyte or two), nor
// database files of it: no file is read whole past this.
inline constexpr std::uintmax_t kMaxSaveFileSize = 64u << 20;

// A regular file open for reading, closed when it goes out of scope.
class ReadFile {
public:
    // Opens path without ever waiting on it (a pipe opens at once) and refuses anything but
    // a regular file. Failures name shownAs, or path when shownAs is empty.
    [[nodiscard]] static Result<ReadFile> open(FileSystem& files, const std::filesystem::path& path,
                                               const std::filesystem::path& shownAs = {});

    ReadFile(ReadFile&& other) noexcept;
    ReadFile& operator=(ReadFile&&) = delete;
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;
    ~ReadFile();

    // What the system said about the file when it was opened.
    [[nodiscard]] const FileStatus& status() const noexcept { return status_; }

    // Exactly out.size() bytes from offset; CannotRead when the system fails the read or the
    // file ends before them (it shrank since it was opened).
    [[nodiscard]] Status readAt(std::uint64_t offset, std::span<Byte> out);

    // The file from its start to its end; FileTooLarge past kMaxSaveFileSize, also when it
    // grows past it while being read.
    [[nodiscard]] Result<Bytes> readAll();

private:
    ReadFile(FileSystem& files, FileHandle handle, std::filesystem::path shownAs)
        : files_(&files), handle_(handle), shownAs_(std::move(shownAs))
    {
    }
    [[nodiscard]] Failure failure(FailureKind kind, std::error_code error = {}) const;

    FileSystem* files_;
    FileHandle handle_;
    FileStatus status_;
    std::filesystem::path shownAs_;
};

// The whole of a regular file no larger than kMaxSaveFileSize; failures name shownAs, or
// path when shownAs is empty.
[[nodiscard]] Result<Bytes> readWholeFile(FileSystem& files, const std::filesystem::path& path,
                                          const std::filesystem::path& shownAs = {});

// An open file from its start to its end (sizeHint: its size as last seen); the error
// file_too_large past kMaxSaveFileSize.
[[nodiscard]] SystemResult<Bytes> readToEnd(FileSystem& files, FileHandle file, std::uintmax_t sizeHint);

}  // namespace korvanth
