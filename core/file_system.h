// The file operations of the write path, behind one small interface: the system's own
// implementation by default, a failing one in tests, another system's next to it. Every
// operation answers with the system's error code and never throws; paths stay
// std::filesystem::path all the way down (wide on Windows).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "core/bytes.h"
#include "core/result.h"

namespace korvanth {

// An open file as the system names it: a descriptor on POSIX, a HANDLE on Windows.
struct FileHandle {
    std::intptr_t value = -1;

    [[nodiscard]] bool valid() const noexcept { return value != -1; }
};

enum class FileType : std::uint8_t { Regular, Directory, Symlink, Other };

// What the system says about a file.
struct FileStatus {
    FileType type = FileType::Other;
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;  // the last change of the content, in nanoseconds since 1970
    // Together the file's identity: st_dev and st_ino on POSIX; the volume serial number
    // and the file index on Windows.
    std::uint64_t device = 0;
    std::uint64_t identity = 0;
    std::uint64_t links = 1;  // names the file has (hard links)
    std::uint32_t mode = 0;   // permission bits, 07777
    std::uint32_t owner = 0;
    std::uint32_t group = 0;

    [[nodiscard]] bool sameFileAs(const FileStatus& other) const noexcept
    {
        return device == other.device && identity == other.identity;
    }
};

template <class T>
using SystemResult = Result<T, std::error_code>;

class FileSystem {
public:
    // The kinds of call, for counting and for failing one on purpose.
    enum class Call : std::uint8_t {
        Resolve,
        Status,
        StatusOf,
        CheckWritable,
        OpenToRead,
        CreateNew,
        Read,
        Write,
        Sync,
        Close,
        SetOwner,
        SetMode,
        AttributeNames,
        Attribute,
        SetAttribute,
        TryLock,
        Rename,
        Remove,
        MakeFolder,
        SyncFolder,
        ListFolder,
        Exchange,
        Unhide,
    };
    static constexpr std::size_t kCallKinds = static_cast<std::size_t>(Call::Unhide) + 1;

    virtual ~FileSystem() = default;

    // The file a path names, every symbolic link followed: an absolute path without links.
    [[nodiscard]] virtual SystemResult<std::filesystem::path> resolve(const std::filesystem::path& path) = 0;

    // The path itself, a symbolic link not followed.
    [[nodiscard]] virtual SystemResult<FileStatus> status(const std::filesystem::path& path) = 0;
    [[nodiscard]] virtual SystemResult<FileStatus> status(FileHandle file) = 0;

    // Whether the running user may write the file (no error), or the system's reason.
    [[nodiscard]] virtual std::error_code checkWritable(const std::filesystem::path& path) = 0;

    // Opens a file for reading without ever waiting on it: a pipe or a device opens at
    // once (and is then refused by its status), it never blocks.
    [[nodiscard]] virtual SystemResult<FileHandle> openToRead(const std::filesystem::path& path) = 0;

    // Creates a file that did not exist, for writing, readable and writable by its owner alone
    // (on Windows hidden, as a name starting with a dot is elsewhere, until unhide).
    [[nodiscard]] virtual SystemResult<FileHandle> createNew(const std::filesystem::path& path) = 0;

    // Reads up to buffer.size() bytes from offset; 0 at the end.
    [[nodiscard]] virtual SystemResult<std::size_t> read(FileHandle file, std::uint64_t offset,
                                                         std::span<Byte> buffer) = 0;
    // Writes some of the bytes at the current end; how many were written.
    [[nodiscard]] virtual SystemResult<std::size_t> write(FileHandle file, ByteView bytes) = 0;
    [[nodiscard]] virtual std::error_code sync(FileHandle file) = 0;
    [[nodiscard]] virtual std::error_code close(FileHandle file) = 0;

    [[nodiscard]] virtual std::error_code setOwner(FileHandle file, std::uint32_t owner, std::uint32_t group) = 0;
    [[nodiscard]] virtual std::error_code setMode(FileHandle file, std::uint32_t mode) = 0;

    // Shows a file createNew made, before it takes its final name: on Windows it is no longer
    // hidden; elsewhere its name alone hid it, and this does nothing.
    [[nodiscard]] virtual std::error_code unhide(const std::filesystem::path& path) = 0;

    // Extended attributes (POSIX xattrs, ACLs among them). A file system without them has none.
    [[nodiscard]] virtual SystemResult<std::vector<std::string>> attributeNames(FileHandle file) = 0;
    [[nodiscard]] virtual SystemResult<Bytes> attribute(FileHandle file, const std::string& name) = 0;
    [[nodiscard]] virtual std::error_code setAttribute(FileHandle file, const std::string& name, ByteView value) = 0;

    // Takes the exclusive advisory lock on the open file: true when taken, false when another
    // open file holds it. The lock ends when the file is closed.
    [[nodiscard]] virtual SystemResult<bool> tryLock(FileHandle file) = 0;

    // Renames from over to, in one step. With replace false, an existing `to` is an error
    // (file_exists) and stays as it is.
    [[nodiscard]] virtual std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to,
                                                 bool replace) = 0;
    // Swaps two files' names: afterwards `a` names the file `b` named, and `b` the file `a`
    // named, `b` changing in one step. operation_not_supported where the system or the file
    // system cannot; the files are then as they were.
    [[nodiscard]] virtual std::error_code exchange(const std::filesystem::path& a, const std::filesystem::path& b) = 0;
    [[nodiscard]] virtual std::error_code remove(const std::filesystem::path& path) = 0;
    // Makes a folder; one already there is an error (file_exists).
    [[nodiscard]] virtual std::error_code makeFolder(const std::filesystem::path& path) = 0;
    // Makes the folder's entries (a rename into it) last through a crash.
    [[nodiscard]] virtual std::error_code syncFolder(const std::filesystem::path& path) = 0;
    // The names of the folder's entries, without "." and "..".
    [[nodiscard]] virtual SystemResult<std::vector<std::filesystem::path>> listFolder(
        const std::filesystem::path& path) = 0;
};

// The running system's file operations (POSIX calls on Linux).
[[nodiscard]] FileSystem& systemFileSystem();

}  // namespace korvanth
