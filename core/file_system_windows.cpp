// The write path's file operations with Win32 calls (Windows). Paths go to the system as
// UTF-16 (std::filesystem::path::native() is std::wstring here), never through a code page.
#if defined(_WIN32)

#include "core/windows_api.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "core/file_system.h"

namespace korvanth {

namespace {

// The bytes locked for the write lock: far past the end of any save, so that the lock,
// which Windows enforces, never stops the game or another reader from reading the save.
// Every writer locks the same byte, so that writers exclude each other.
constexpr std::uint64_t kLockOffset = std::uint64_t{1} << 40;

// Everything a file may be opened for alongside us: the game may read and write the save
// while it is open here, and the save may be renamed over while the lock is held.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Not every MinGW header set names these (Windows 10 1607 and later).
constexpr DWORD kRenameReplaceIfExists = 0x00000001;  // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
constexpr DWORD kRenamePosixSemantics = 0x00000002;   // FILE_RENAME_FLAG_POSIX_SEMANTICS
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

constexpr std::int64_t kUnixEpochInFileTime = 116'444'736'000'000'000;  // 1970-01-01 in 100 ns since 1601

// A Win32 error as std::error_code: the generic condition where there is one, so that the
// write path and the player's texts treat it as they treat the same POSIX error; the
// Win32 code in the system category otherwise.
std::error_code errorOf(DWORD code)
{
    switch (code) {
    case ERROR_SUCCESS: return {};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE: return std::make_error_code(std::errc::permission_denied);
    case ERROR_WRITE_PROTECT: return std::make_error_code(std::errc::read_only_file_system);
    // The file is open in another program that does not let others write or replace it,
    // or a part of it is locked: the game, most likely, while it saves.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return std::make_error_code(std::errc::device_or_resource_busy);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return std::make_error_code(std::errc::file_exists);
    case ERROR_DIRECTORY: return std::make_error_code(std::errc::not_a_directory);
    case ERROR_FILENAME_EXCED_RANGE: return std::make_error_code(std::errc::filename_too_long);
    case ERROR_TOO_MANY_OPEN_FILES: return std::make_error_code(std::errc::too_many_files_open);
    case ERROR_NOT_SAME_DEVICE: return std::make_error_code(std::errc::cross_device_link);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return std::make_error_code(std::errc::not_enough_memory);
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME: return std::make_error_code(std::errc::invalid_argument);
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION: return std::make_error_code(std::errc::operation_not_supported);
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE: return std::make_error_code(std::errc::broken_pipe);
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE: return std::make_error_code(std::errc::io_error);
    default: return {static_cast<int>(code), std::system_category()};
    }
}

std::error_code lastError()
{
    return errorOf(::GetLastError());
}

std::error_code errorUnless(BOOL ok)
{
    return ok ? std::error_code() : lastError();
}

HANDLE handleOf(FileHandle file)
{
    return reinterpret_cast<HANDLE>(file.value);  // NOLINT(performance-no-int-to-ptr): a HANDLE kept as an integer
}

FileHandle fileHandle(HANDLE handle)
{
    return FileHandle{reinterpret_cast<std::intptr_t>(handle)};
}

// A handle closed when it goes out of scope.
struct CloseHandle {
    void operator()(HANDLE handle) const noexcept { ::CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseHandle>;

// Opens the path itself for its attributes only: this passes every share mode, so a save
// the game holds open still answers. Folders open too; a link is not followed unless asked.
SystemResult<OwnedHandle> openForAttributes(const std::filesystem::path& path, bool followLinks)
{
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE handle =
        ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return lastError();
    }
    return OwnedHandle(handle);
}

std::int64_t unixNanoseconds(const FILETIME& time)
{
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return (ticks - kUnixEpochInFileTime) * 100;
}

SystemResult<FileStatus> statusOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        // A pipe or a device has no such information: it is no regular file either.
        if (::GetFileType(handle) != FILE_TYPE_DISK) {
            return FileStatus{.type = FileType::Other};
        }
        return lastError();
    }
    FileStatus status;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        status.type = FileType::Symlink;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        status.type = FileType::Directory;
    } else if (::GetFileType(handle) == FILE_TYPE_DISK) {
        status.type = FileType::Regular;
    }
    status.size = (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    status.modifiedNs = unixNanoseconds(info.ftLastWriteTime);
    status.device = info.dwVolumeSerialNumber;
    status.identity = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.links = info.nNumberOfLinks;
    // Windows has no permission bits: the read-only attribute is a file without write bits.
    status.mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    if (status.type == FileType::Directory) {
        status.mode |= 0111;
    }
    return status;
}

// "\\?\C:\folder\file" as "C:\folder\file" and "\\?\UNC\server\share" as "\\server\share":
// the names a player knows, which every call here takes too.
std::wstring withoutLongPathPrefix(std::wstring path)
{
    constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
    constexpr std::wstring_view kLong = L"\\\\?\\";
    if (path.starts_with(kUnc)) {
        return L"\\\\" + path.substr(kUnc.size());
    }
    if (path.starts_with(kLong) && path.size() >= kLong.size() + 3 && path[kLong.size() + 1] == L':') {
        return path.substr(kLong.size());
    }
    return path;
}

// Renames over an existing file that may be open (our own locked handle on the save, or a
// reader that lets others delete it): the rename with POSIX semantics of Windows 10 does
// that on NTFS.
std::error_code renameReplacingOpenFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    HANDLE source = ::CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (source == INVALID_HANDLE_VALUE) {
        return lastError();
    }
    const OwnedHandle owned(source);
    const std::wstring& target = to.native();
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    // FILE_RENAME_INFO's first member is a BOOLEAN for FileRenameInfo and the flags for
    // FileRenameInfoEx, in the same place.
    const DWORD flags = kRenameReplaceIfExists | kRenamePosixSemantics;
    std::memcpy(static_cast<void*>(info), &flags, sizeof flags);
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, target.c_str(), nameBytes);
    return errorUnless(
        ::SetFileInformationByHandle(source, kFileRenameInfoEx, info, static_cast<DWORD>(buffer.size())));
}

// Whether a file is open for reading, writing or deleting (ours or another program's): it then
// cannot be opened shared with nobody. Windows refuses to replace an open file with the
// same ERROR_ACCESS_DENIED as a file the user may not replace; this tells them apart.
bool openElsewhere(const std::filesystem::path& path)
{
    HANDLE handle = ::CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    }
    ::CloseHandle(handle);
    return false;
}

// path + tail, or path + tail + N: the first no file has (ReplaceFileW would overwrite a
// file there, which may be one an interrupted write kept).
std::filesystem::path unusedNameBeside(const std::filesystem::path& path, std::wstring_view tail)
{
    constexpr int kMostTried = 100;
    std::filesystem::path name = path;
    name += tail;
    for (int n = 2; n <= kMostTried && ::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES; ++n) {
        name = path;
        name += std::wstring(tail) + std::to_wstring(n);
    }
    return name;
}

class WindowsFileSystem final : public FileSystem {
public:
    SystemResult<std::filesystem::path> resolve(const std::filesystem::path& path) override
    {
        const auto opened = openForAttributes(path, true);
        if (!opened) {
            return opened.failure();
        }
        std::wstring resolved(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = ::GetFinalPathNameByHandleW(opened->get(), resolved.data(),
                                                             static_cast<DWORD>(resolved.size()), FILE_NAME_NORMALIZED);
            if (length == 0) {
                return lastError();
            }
            if (length < resolved.size()) {
                resolved.resize(length);
                return std::filesystem::path(withoutLongPathPrefix(std::move(resolved)));
            }
            resolved.resize(length);  // the length asked for, with the terminating zero
        }
    }

    SystemResult<FileStatus> status(const std::filesystem::path& path) override
    {
        const auto opened = openForAttributes(path, false);
        if (!opened) {
            return opened.failure();
        }
        return statusOf(opened->get());
    }

    SystemResult<FileStatus> status(FileHandle file) override { return statusOf(handleOf(file)); }

    std::error_code checkWritable(const std::filesystem::path& path) override
    {
        // Opening it for writing says all: the read-only attribute, the folder's and file's
        // access control lists, and another program holding it without letting others write.
        HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return lastError();
        }
        ::CloseHandle(handle);
        return {};
    }

    SystemResult<FileHandle> openToRead(const std::filesystem::path& path) override
    {
        // Backup semantics: a folder opens too, to be refused by its status.
        HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return lastError();
        }
        return fileHandle(handle);
    }

    // Hidden, as a name starting with a dot is elsewhere, until unhide.
    SystemResult<FileHandle> createNew(const std::filesystem::path& path) override
    {
        HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return lastError();
        }
        return fileHandle(handle);
    }

    SystemResult<std::size_t> read(FileHandle file, std::uint64_t offset, std::span<Byte> buffer) override
    {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), INT_MAX));
        if (!::ReadFile(handleOf(file), buffer.data(), wanted, &got, &at)) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_HANDLE_EOF) {
                return std::size_t{0};
            }
            return errorOf(code);
        }
        return static_cast<std::size_t>(got);
    }

    SystemResult<std::size_t> write(FileHandle file, ByteView bytes) override
    {
        DWORD written = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), INT_MAX));
        if (!::WriteFile(handleOf(file), bytes.data(), wanted, &written, nullptr)) {
            return lastError();
        }
        return static_cast<std::size_t>(written);
    }

    std::error_code sync(FileHandle file) override { return errorUnless(::FlushFileBuffers(handleOf(file))); }

    std::error_code close(FileHandle file) override { return errorUnless(::CloseHandle(handleOf(file))); }

    std::error_code unhide(const std::filesystem::path& path) override
    {
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return lastError();
        }
        if ((attributes & FILE_ATTRIBUTE_HIDDEN) == 0) {
            return {};
        }
        // No attribute at all is said as FILE_ATTRIBUTE_NORMAL.
        const DWORD shown = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
        return errorUnless(::SetFileAttributesW(path.c_str(), shown == 0 ? FILE_ATTRIBUTE_NORMAL : shown));
    }

    // Windows files have no POSIX owner; a new file takes the folder's access control list,
    // as a file the game writes there would.
    std::error_code setOwner(FileHandle /*file*/, std::uint32_t /*owner*/, std::uint32_t /*group*/) override
    {
        return {};
    }

    // The one permission Windows keeps with a file: no write bit is the read-only attribute.
    std::error_code setMode(FileHandle file, std::uint32_t mode) override
    {
        FILE_BASIC_INFO info{};
        if (!::GetFileInformationByHandleEx(handleOf(file), FileBasicInfo, &info, sizeof info)) {
            return lastError();
        }
        const bool readOnly = (mode & 0222) == 0;
        const DWORD attributes = readOnly ? (info.FileAttributes | FILE_ATTRIBUTE_READONLY)
                                          : (info.FileAttributes & ~FILE_ATTRIBUTE_READONLY);
        if (attributes == info.FileAttributes) {
            return {};
        }
        // No attribute at all is said as FILE_ATTRIBUTE_NORMAL: 0 would leave them as they are.
        info.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
        return errorUnless(::SetFileInformationByHandle(handleOf(file), FileBasicInfo, &info, sizeof info));
    }

    // Alternate data streams are the nearest Windows has to extended attributes; the game
    // keeps none on its saves, and a replaced file has none, as after the game's own save.
    SystemResult<std::vector<std::string>> attributeNames(FileHandle /*file*/) override
    {
        return std::vector<std::string>{};
    }

    SystemResult<Bytes> attribute(FileHandle /*file*/, const std::string& /*name*/) override
    {
        return std::make_error_code(std::errc::operation_not_supported);
    }

    std::error_code setAttribute(FileHandle /*file*/, const std::string& /*name*/, ByteView /*value*/) override
    {
        return std::make_error_code(std::errc::operation_not_supported);
    }

    SystemResult<bool> tryLock(FileHandle file) override
    {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(kLockOffset);
        at.OffsetHigh = static_cast<DWORD>(kLockOffset >> 32);
        if (::LockFileEx(handleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            return true;
        }
        const DWORD code = ::GetLastError();
        if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) {
            return false;
        }
        return errorOf(code);
    }

    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to, bool replace) override
    {
        if (!replace) {
            return errorUnless(::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH));
        }
        if (!renameReplacingOpenFile(from, to)) {
            return {};
        }
        // Where that rename is not known (before Windows 10, FAT, Wine) or refused, the
        // classic one, which replaces no file that is open anywhere.
        if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return {};
        }
        const DWORD code = ::GetLastError();
        return code == ERROR_ACCESS_DENIED && openElsewhere(to) ? errorOf(ERROR_SHARING_VIOLATION) : errorOf(code);
    }

    // ReplaceFileW puts a's file in b's place in one step and keeps b's under a third name,
    // one no file has, which then takes the name a had. Where it fails for a reason other than
    // the file being held or the user's rights, the caller replaces the file by a rename instead.
    std::error_code exchange(const std::filesystem::path& a, const std::filesystem::path& b) override
    {
        const std::filesystem::path kept = unusedNameBeside(a, L".old");
        if (::ReplaceFileW(b.c_str(), a.c_str(), kept.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            if (::MoveFileExW(kept.c_str(), a.c_str(), MOVEFILE_WRITE_THROUGH) ||
                ::MoveFileExW(kept.c_str(), a.c_str(), MOVEFILE_WRITE_THROUGH)) {
                return {};
            }
            // Half swapped: b's file stays under the third name. Undone the same way, so that
            // a failure leaves the files as they were: b's file back in b's place, a's as a.
            const std::error_code halfway = lastError();
            ::ReplaceFileW(b.c_str(), kept.c_str(), a.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
            return halfway;
        }
        const DWORD code = ::GetLastError();
        switch (code) {
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
            // b's file went to the third name and a's did not follow: put b's back.
            ::MoveFileExW(kept.c_str(), b.c_str(), MOVEFILE_WRITE_THROUGH);
            return errorOf(ERROR_SHARING_VIOLATION);
        case ERROR_UNABLE_TO_REMOVE_REPLACED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE: return errorOf(ERROR_SHARING_VIOLATION);
        case ERROR_ACCESS_DENIED: return openElsewhere(b) ? errorOf(ERROR_SHARING_VIOLATION) : errorOf(code);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_WRITE_PROTECT: return errorOf(code);
        default: return std::make_error_code(std::errc::operation_not_supported);
        }
    }

    std::error_code remove(const std::filesystem::path& path) override
    {
        return errorUnless(::DeleteFileW(path.c_str()));
    }

    std::error_code makeFolder(const std::filesystem::path& path) override
    {
        return errorUnless(::CreateDirectoryW(path.c_str(), nullptr));
    }

    // A rename with MOVEFILE_WRITE_THROUGH returns once it is on the disk; Windows has no
    // flush of a folder's entries beyond that.
    std::error_code syncFolder(const std::filesystem::path& /*path*/) override { return {}; }

    SystemResult<std::vector<std::filesystem::path>> listFolder(const std::filesystem::path& path) override
    {
        WIN32_FIND_DATAW found{};
        HANDLE search =
            ::FindFirstFileExW((path / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
        if (search == INVALID_HANDLE_VALUE) {
            return lastError();
        }
        struct CloseSearch {
            void operator()(HANDLE handle) const noexcept { ::FindClose(handle); }
        };
        const std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseSearch> owned(search);
        std::vector<std::filesystem::path> names;
        do {
            const std::wstring_view name = found.cFileName;
            if (name != L"." && name != L"..") {
                names.emplace_back(name);
            }
        } while (::FindNextFileW(search, &found));
        if (::GetLastError() != ERROR_NO_MORE_FILES) {
            return lastError();
        }
        return names;
    }
};

}  // namespace

FileSystem& systemFileSystem()
{
    static WindowsFileSystem system;
    return system;
}

}  // namespace korvanth

#endif
