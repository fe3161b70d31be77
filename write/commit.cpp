#include "write/commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "load/load_save.h"

namespace korvanth {

namespace {

Failure cannotWrite(const std::filesystem::path& path, int error)
{
    return Failure{"无法写入存档" + displayName(path) + "：" + std::strerror(error) + "。存档保持原样。"};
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
        fd_ = -1;
        return rc;
    }
    void markRenamed() noexcept { renamed_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

bool writeAll(int fd, const Bytes& bytes)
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

}  // namespace

Status commitSaveImage(const std::filesystem::path& path, const SaveImage& image)
{
    struct stat existing {};
    if (::stat(path.c_str(), &existing) != 0) {
        return cannotWrite(path, errno);
    }
    if (!S_ISREG(existing.st_mode)) {
        return cannotWrite(path, EISDIR);
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    TempFile temp((folder / ("." + path.filename().string() + ".XXXXXX")).string());
    if (temp.fd() < 0) {
        return cannotWrite(path, errno);
    }
    if (!writeAll(temp.fd(), image.bytes()) || ::fchmod(temp.fd(), existing.st_mode & 07777) != 0 ||
        ::fsync(temp.fd()) != 0) {
        return cannotWrite(path, errno);
    }
    if (temp.close() != 0) {
        return cannotWrite(path, errno);
    }
    if (::rename(temp.path().c_str(), path.c_str()) != 0) {
        return cannotWrite(path, errno);
    }
    temp.markRenamed();
    syncFolder(folder);
    return success();
}

}  // namespace korvanth
