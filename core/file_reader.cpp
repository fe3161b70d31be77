#include "core/file_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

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

namespace {

// Room for size bytes, its memory given its pages at once rather than one fault at a time as
// the read fills it: on the virtual machines saves are read on, a page fault costs more than
// reading the page (a 1 MB save took 4 ms to lay out, 2.5 ms so). Only a hint: where the
// system does not take it, the pages come as before.
void reserveFilled(Bytes& bytes, std::size_t size)
{
    bytes.reserve(size);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::size_t kWorthIt = std::size_t{1} << 16;
    if (size >= kWorthIt) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data()) & ~(page - 1);
        const auto end = reinterpret_cast<std::uintptr_t>(bytes.data()) + bytes.capacity();
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
#endif
}

}  // namespace

SystemResult<Bytes> readToEnd(FileSystem& files, FileHandle file, std::uintmax_t sizeHint)
{
    Bytes bytes;
    std::uint64_t offset = 0;
    std::size_t chunk = static_cast<std::size_t>(std::min<std::uintmax_t>(sizeHint, kMaxSaveFileSize)) + 1;
    reserveFilled(bytes, chunk);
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
        if (*got < chunk) {
            // Most likely the end: make sure with a read beside, which leaves the bytes where they are.
            std::array<Byte, 4096> more{};
            const auto after = files.read(file, offset, more);
            if (!after) {
                return after.failure();
            }
            if (*after == 0) {
                return bytes;
            }
            bytes.insert(bytes.end(), more.begin(), more.begin() + static_cast<std::ptrdiff_t>(*after));
            offset += *after;
        }
        chunk = std::size_t{1} << 16;
    }
}

}  // namespace korvanth
