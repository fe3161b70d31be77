/*
 * Replaces a file on a POSIX system so that its name leads to either the old content or the new.
 * commitSaveImage, for the save, and backUpBeforeFirstWrite, for its .bak copy, both take the
 * save's mode from saveMode and then hand their bytes to writeFileAtomically. The TempFile owned
 * there cleans up on each early return, until the rename succeeds. Failed system calls travel back
 * as errno values wrapped by cannotWrite.
 */
#include "write/commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

namespace korvanth {

namespace {

Failure cannotWrite(const std::filesystem::path& path, int error)
{
    return Failure{.kind = FailureKind::CannotWrite, .path = path, .error = {error, std::generic_category()}};
}

// Closes and removes the temporary file unless it has been renamed into place.
class TempFile {
public:
    explicit TempFile(std::string pattern) : path_(std::move(pattern)) { fd_ = ::mkstemp(path_.data()); }
    ~TempFile()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!renamed_) {
            ::unlink(path_.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    [[nodiscard]] int fd() const noexcept { return fd_; }
    [[nodiscard]] const std::string& path() const noexcept { return path_; }
    int close()
    {
        const int rc = ::close(fd_);
        // Cleared even when close fails, so the destructor does not close a number that may belong
        // to another file by then.
        fd_ = -1;
        return rc;
    }
    void markRenamed() noexcept { renamed_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

bool writeAll(int fd, ByteView bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Replaces target's content (or creates it) with bytes: a temporary file in the same
// folder, flushed, given mode, renamed over target.
Status writeFileAtomically(const std::filesystem::path& target, ByteView bytes, mode_t mode,
                           const std::filesystem::path& shownAs)
{
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string tempName = target.filename().string();
    tempName.insert(0, 1, '.');
    tempName.append(".XXXXXX");
    // hero.sav becomes the pattern .hero.sav.XXXXXX. It lies in the target's folder because rename
    // cannot cross file systems.
    TempFile temp((folder / tempName).string());
    if (temp.fd() < 0) {
        return cannotWrite(shownAs, errno);
    }
    // mkstemp creates the file for its owner alone, so the mode must be set; fsync comes last to
    // cover both bytes and mode.
    if (!writeAll(temp.fd(), bytes) || ::fchmod(temp.fd(), mode) != 0 || ::fsync(temp.fd()) != 0) {
        // errno is copied into the failure before temp's destructor runs close and unlink, which
        // could change it.
        return cannotWrite(shownAs, errno);
    }
    if (temp.close() != 0) {
        return cannotWrite(shownAs, errno);
    }
    if (::rename(temp.path().c_str(), target.c_str()) != 0) {
        return cannotWrite(shownAs, errno);
    }
    temp.markRenamed();
    syncFolder(folder);
    return success();
}

// The mode of the existing save, or the reason it cannot be written over.
Result<mode_t> saveMode(const std::filesystem::path& path)
{
    struct stat existing {};
    if (::stat(path.c_str(), &existing) != 0) {
        return cannotWrite(path, errno);
    }
    if (!S_ISREG(existing.st_mode)) {
        return cannotWrite(path, EISDIR);
    }
    // Masks off the file type: 0100644 becomes 0644.
    return static_cast<mode_t>(existing.st_mode & 07777);
}

}  // namespace

Status commitSaveImage(const std::filesystem::path& path, const SaveImage& image)
{
    const auto mode = saveMode(path);
    if (!mode) {
        return mode.failure();
    }
    return writeFileAtomically(path, image.bytes(), *mode, path);
}

std::filesystem::path backupPath(const std::filesystem::path& path)
{
    std::filesystem::path backup = path;
    backup += ".bak";
    return backup;
}

Result<std::filesystem::path> backUpBeforeFirstWrite(const std::filesystem::path& path, ByteView original)
{
    // Saves backed up by this process; each keeps the backup of how it was before the run.
    static std::set<std::filesystem::path> backedUp;
    std::error_code ec;
    // Different spellings of one path reduce to one key, so the same save is not backed up again
    // under another spelling.
    auto key = std::filesystem::weakly_canonical(path, ec);
    if (ec) {
        key = std::filesystem::absolute(path);
    }
    const std::filesystem::path backup = backupPath(path);
    if (backedUp.contains(key)) {
        return backup;
    }
    const auto mode = saveMode(path);
    if (!mode) {
        return mode.failure();
    }
    // This replaces a .bak left by an earlier run.
    if (auto written = writeFileAtomically(backup, original, *mode, backup); !written) {
        Failure failure = written.failure();
        failure.kind = FailureKind::CannotBackUp;
        failure.path = path;
        return failure;
    }
    // Recorded only after success, so a failed backup is tried again at the next call.
    backedUp.insert(key);
    return backup;
}

}  // namespace korvanth
