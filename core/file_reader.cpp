#include "core/file_reader.h"

#include <algorithm>
#include <utility>

namespace korvanth {

Result<ReadFile> ReadFile::open(FileSystem& files, const std::filesystem::path& path,
                                const std::filesystem::path& shownAs)
{
    const std::filesystem::path& named = shownAs.empty() ? path : shownAs;
    const auto opened = files.openToRead(path);
    if (!opened) {
        return Failure{.kind = FailureKind::CannotRead, .path = named, .error = opened.failure()};
    }
    ReadFile file(files, *opened, named);
    const auto status = files.status(*opened);
    if (!status) {
        return file.failure(FailureKind::CannotRead, status.failure());
    }
    if (status->type != FileType::Regular) {
        const bool folder = status->type == FileType::Directory;
        return file.failure(FailureKind::NotAFile,
                            folder ? std::make_error_code(std::errc::is_a_directory) : std::error_code());
    }
    file.status_ = *status;
    return file;
}

ReadFile::ReadFile(ReadFile&& other) noexcept
    : files_(other.files_),
      handle_(std::exchange(other.handle_, FileHandle{})),
      status_(other.status_),
      shownAs_(std::move(other.shownAs_))
{
}

ReadFile::~ReadFile()
{
    if (handle_.valid()) {
        (void)files_->close(handle_);
    }
}

Failure ReadFile::failure(FailureKind kind, std::error_code error) const
{
    return Failure{.kind = kind, .path = shownAs_, .error = error};
}

Status ReadFile::readAt(std::uint64_t offset, std::span<Byte> out)
{
    while (!out.empty()) {
        const auto got = files_->read(handle_, offset, out);
        if (!got) {
            return failure(FailureKind::CannotRead, got.failure());
        }
        if (*got == 0) {
            // The file ended early: it shrank since it was opened.
            return failure(FailureKind::CannotRead, std::make_error_code(std::errc::io_error));
        }
        offset += *got;
        out = out.subspan(*got);
    }
    return success();
}

Result<Bytes> ReadFile::readAll()
{
    if (status_.size > kMaxSaveFileSize) {
        return failure(FailureKind::FileTooLarge);
    }
    auto bytes = readToEnd(*files_, handle_, status_.size);
    if (!bytes) {
        if (bytes.failure() == std::errc::file_too_large) {
            return failure(FailureKind::FileTooLarge);
        }
        return failure(FailureKind::CannotRead, bytes.failure());
    }
    return std::move(bytes).value();
}

Result<Bytes> readWholeFile(FileSystem& files, const std::filesystem::path& path, const std::filesystem::path& shownAs)
{
    auto file = ReadFile::open(files, path, shownAs);
    if (!file) {
        return file.failure();
    }
    return file->readAll();
}

SystemResult<Bytes> readToEnd(FileSystem& files, FileHandle file, std::uintmax_t sizeHint)
{
    Bytes bytes;
    std::uint64_t offset = 0;
    std::size_t chunk = static_cast<std::size_t>(std::min<std::uintmax_t>(sizeHint, kMaxSaveFileSize)) + 1;
    constexpr std::size_t kNextChunk = std::size_t{1} << 16;
    // Room for the read that finds the end after the first, so that it moves no byte read.
    bytes.reserve(chunk + kNextChunk);
    for (;;) {
        if (bytes.size() > kMaxSaveFileSize) {
            return std::make_error_code(std::errc::file_too_large);
        }
        bytes.resize(static_cast<std::size_t>(offset) + chunk);
        const auto got = files.read(file, offset, std::span<Byte>(bytes).subspan(static_cast<std::size_t>(offset)));
        if (!got) {
            return got.failure();
        }
        offset += *got;
        bytes.resize(static_cast<std::size_t>(offset));
        if (*got == 0) {
            return bytes;
        }
        chunk = kNextChunk;
    }
}

}  // namespace korvanth
