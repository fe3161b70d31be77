// The write path's file operations with POSIX calls (Linux).
#if !defined(_WIN32)

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/file_system.h"

namespace korvanth {

namespace {

// Turns file operations into POSIX calls and hands back either a value or the errno the failed
// call left. The class holds no state: an open file lives only in the descriptor that openToRead
// or createNew returns in a FileHandle, which the caller passes to the later operations and gives
// up with close. Since errno is overwritten by later calls, an error is captured right after the
// call that failed. Reads, writes and locks interrupted by a signal are repeated here, so callers
// do not see EINTR from them.
std::error_code lastError()
{
    return {errno, std::generic_category()};
}

// Fits only calls that return 0 on success, not those answering with a descriptor or a count. The
// argument is evaluated first, so errno still belongs to the wrapped call when it is read.
std::error_code errorOf(int rc)
{
    return rc == 0 ? std::error_code() : lastError();
}

// Narrowing loses nothing, as the value began as the int from open. An invalid handle stays -1,
// which the system refuses with EBADF.
int fd(FileHandle file)
{
    return static_cast<int>(file.value);
}

FileType typeOf(mode_t mode)
{
    if (S_ISREG(mode)) {
        return FileType::Regular;
    }
    if (S_ISDIR(mode)) {
        return FileType::Directory;
    }
    if (S_ISLNK(mode)) {
        return FileType::Symlink;
    }
    // Pipes, sockets and devices end here.
    return FileType::Other;
}

FileStatus statusOf(const struct stat& info)
{
    // Seconds are widened before the multiplication: 5 s and 20 ns give 5'000'000'020. The mask
    // drops the type bits from the mode, so 0100644 becomes 0644.
    return FileStatus{
        .type = typeOf(info.st_mode),
        .size = static_cast<std::uintmax_t>(info.st_size),
        .modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
        .device = static_cast<std::uint64_t>(info.st_dev),
        .identity = static_cast<std::uint64_t>(info.st_ino),
        .links = static_cast<std::uint64_t>(info.st_nlink),
        .mode = static_cast<std::uint32_t>(info.st_mode & 07777),
        .owner = static_cast<std::uint32_t>(info.st_uid),
        .group = static_cast<std::uint32_t>(info.st_gid),
    };
}

bool noAttributes(int error)
{
    return error == ENOTSUP || error == ENOSYS;
}

class PosixFileSystem final : public FileSystem {
public:
    SystemResult<std::filesystem::path> resolve(const std::filesystem::path& path) override
    {
        // Given a null buffer, realpath allocates the result with malloc, hence free as the
        // deleter. It fails when a part of the path does not exist.
        const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
        if (!resolved) {
            return lastError();
        }
        return std::filesystem::path(resolved.get());
    }

    SystemResult<FileStatus> status(const std::filesystem::path& path) override
    {
        struct stat info {};
        // A link is described as itself here, while openToRead follows it, so the status of a path
        // and that of the file opened from it can differ.
        if (::lstat(path.c_str(), &info) != 0) {
            return lastError();
        }
        return statusOf(info);
    }

    SystemResult<FileStatus> status(FileHandle file) override
    {
        struct stat info {};
        if (::fstat(fd(file), &info) != 0) {
            return lastError();
        }
        return statusOf(info);
    }

    std::error_code checkWritable(const std::filesystem::path& path) override
    {
        // AT_EACCESS checks with the effective user and group, the ones a real open would use; the
        // default is the real ones.
        return errorOf(::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS));
    }

    SystemResult<FileHandle> openToRead(const std::filesystem::path& path) override
    {
        // O_NONBLOCK: a pipe or a terminal opens at once instead of waiting for a writer.
        const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (opened < 0) {
            return lastError();
        }
        return FileHandle{opened};
    }

    SystemResult<FileHandle> createNew(const std::filesystem::path& path) override
    {
        // O_EXCL makes the existence check and the creation one step, and fails with EEXIST even
        // on a dangling link. The umask can only take bits away from 0600.
        const int opened = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (opened < 0) {
            return lastError();
        }
        return FileHandle{opened};
    }

    SystemResult<std::size_t> read(FileHandle file, std::uint64_t offset, std::span<Byte> buffer) override
    {
        // pread leaves the file position alone, so reads at different offsets do not disturb each
        // other. A count below buffer.size() is no error.
        for (;;) {
            const ssize_t n = ::pread(fd(file), buffer.data(), buffer.size(), static_cast<off_t>(offset));
            if (n >= 0) {
                return static_cast<std::size_t>(n);
            }
            if (errno != EINTR) {
                return lastError();
            }
        }
    }

    SystemResult<std::size_t> write(FileHandle file, ByteView bytes) override
    {
        // Continues at the descriptor's own position. A short count is a success, and the caller
        // has to pass the remaining bytes again.
        for (;;) {
            const ssize_t n = ::write(fd(file), bytes.data(), bytes.size());
            if (n >= 0) {
                return static_cast<std::size_t>(n);
            }
            if (errno != EINTR) {
                return lastError();
            }
        }
    }

    std::error_code sync(FileHandle file) override { return errorOf(::fsync(fd(file))); }

    // Not repeated on EINTR: Linux has released the descriptor by then, and a second close could
    // hit a file opened since under the same number.
    std::error_code close(FileHandle file) override { return errorOf(::close(fd(file))); }

    std::error_code unhide(const std::filesystem::path& /*path*/) override { return {}; }

    std::error_code setOwner(FileHandle file, std::uint32_t owner, std::uint32_t group) override
    {
        // Changing the owner can clear the set-user-ID and set-group-ID bits, so a mode containing
        // them has to be set after this.
        return errorOf(::fchown(fd(file), static_cast<uid_t>(owner), static_cast<gid_t>(group)));
    }

    std::error_code setMode(FileHandle file, std::uint32_t mode) override
    {
        // Unlike the mode given at creation, this one is not reduced by the umask.
        return errorOf(::fchmod(fd(file), static_cast<mode_t>(mode)));
    }

    SystemResult<std::vector<std::string>> attributeNames(FileHandle file) override
    {
        for (;;) {
            const ssize_t size = ::flistxattr(fd(file), nullptr, 0);
            if (size < 0) {
                // A file system without attributes gives an empty list instead of an error.
                return noAttributes(errno) ? SystemResult<std::vector<std::string>>(std::vector<std::string>{})
                                           : SystemResult<std::vector<std::string>>(lastError());
            }
            std::string names(static_cast<std::size_t>(size), '\0');
            const ssize_t got = ::flistxattr(fd(file), names.data(), names.size());
            if (got < 0 && errno == ERANGE) {
                continue;  // an attribute was added meanwhile
            }
            if (got < 0) {
                return lastError();
            }
            std::vector<std::string> list;
            // The names lie end to end, each closed by a zero byte. For "user.a" and "user.b", 14
            // bytes, the names start at 0 and 7, and the loop stops at 14. The bound is got, not
            // the buffer's size, because the list may have shrunk between the two calls.
            for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
                const std::size_t end = names.find('\0', at);
                list.emplace_back(names, at, end - at);
                at = end + 1;
            }
            return list;
        }
    }

    SystemResult<Bytes> attribute(FileHandle file, const std::string& name) override
    {
        for (;;) {
            const ssize_t size = ::fgetxattr(fd(file), name.c_str(), nullptr, 0);
            if (size < 0) {
                // Lack of support is an error here, as is a missing attribute; only attributeNames
                // treats the former as empty.
                return lastError();
            }
            Bytes value(static_cast<std::size_t>(size));
            const ssize_t got = ::fgetxattr(fd(file), name.c_str(), value.data(), value.size());
            if (got < 0 && errno == ERANGE) {
                continue;
            }
            if (got < 0) {
                return lastError();
            }
            // The value may have become shorter since it was measured: 10 bytes expected and 6
            // read leaves 6.
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
    }

    std::error_code setAttribute(FileHandle file, const std::string& name, ByteView value) override
    {
        // Flags of 0 create the attribute or replace its value.
        return errorOf(::fsetxattr(fd(file), name.c_str(), value.data(), value.size(), 0));
    }

    SystemResult<bool> tryLock(FileHandle file) override
    {
        for (;;) {
            // flock ties the lock to the open file, not to the process, so a second open of the
            // same file is refused even within this program.
            if (::flock(fd(file), LOCK_EX | LOCK_NB) == 0) {
                return true;
            }
            if (errno == EWOULDBLOCK) {
                return false;
            }
            if (errno != EINTR) {
                return lastError();
            }
        }
    }

    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to, bool replace) override
    {
        if (replace) {
            return errorOf(::rename(from.c_str(), to.c_str()));
        }
        // The kernel checks for an existing target as part of the rename, leaving no gap in which
        // another program could create one.
        return errorOf(::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
    }

    std::error_code exchange(const std::filesystem::path& a, const std::filesystem::path& b) override
    {
        // Both names must exist for an exchange.
        if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
            return {};
        }
        // EINVAL: a file system without the flag (some network and older ones); ENOSYS: an old kernel.
        if (errno == EINVAL || errno == ENOSYS) {
            return std::make_error_code(std::errc::operation_not_supported);
        }
        return lastError();
    }

    // Only the name goes; a file still open keeps its content until its last descriptor is closed.
    std::error_code remove(const std::filesystem::path& path) override { return errorOf(::unlink(path.c_str())); }

    std::error_code makeFolder(const std::filesystem::path& path) override
    {
        // The umask narrows this: 022 gives 0755.
        return errorOf(::mkdir(path.c_str(), 0777));
    }

    std::error_code syncFolder(const std::filesystem::path& path) override
    {
        const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            return lastError();
        }
        // Taken before the close, which could overwrite errno.
        const std::error_code synced = errorOf(::fsync(folder));
        ::close(folder);
        return synced;
    }

    SystemResult<std::vector<std::filesystem::path>> listFolder(const std::filesystem::path& path) override
    {
        struct CloseFolder {
            void operator()(DIR* folder) const noexcept { ::closedir(folder); }
        };
        const std::unique_ptr<DIR, CloseFolder> folder(::opendir(path.c_str()));
        if (!folder) {
            return lastError();
        }
        std::vector<std::filesystem::path> names;
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        while (const dirent* entry = ::readdir(folder.get())) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                // The path copies the name, whose storage the next readdir may reuse.
                names.emplace_back(name);
            }
            // Storing the name may have changed errno, so it is cleared again before the next
            // readdir.
            errno = 0;
        }
        if (errno != 0) {
            // Names gathered before the failure are dropped, so a partial listing is not mistaken
            // for a full one.
            return lastError();
        }
        return names;
    }
};

}  // namespace

FileSystem& systemFileSystem()
{
    // Built on the first call, which C++ makes thread-safe, and shared by all callers.
    static PosixFileSystem system;
    return system;
}

}  // namespace korvanth

#endif
