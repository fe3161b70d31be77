/*
 * Makes the bad files, mid-edit changes and failing disks that the header's tables and class
 * describe. makeNotASave chooses by file name alone, and a name with no branch gives a path where
 * nothing was made, which is how "missing.sav" works. SmallDisk mounts over a folder inside the
 * test folder and keeps the reason in missing_ when it cannot. That field then decides whether the
 * destructor unmounts.
 */
#include "support/hostile_files.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include "disk/backups.h"
#include "support/fixtures.h"

namespace korvanth::test {

namespace fs = std::filesystem;

fs::path makeNotASave(const NotASave& kind)
{
    const std::string file = kind.file;
    if (file == "mem") {
        return "/proc/self/mem";
    }
    if (file == "foreign.sav" || file == "party_number.sav") {
        // Drops the four characters of ".sav" to get the fixture's name: "foreign.sav" becomes
        // "foreign".
        return fixture(file.substr(0, file.size() - 4));
    }
    const fs::path path = testFolder() / file;
    if (file == "empty.sav") {
        writeBytes(path, {});
    } else if (file == "random.sav") {
        Bytes noise(4096);
        // The fixed seed gives the same bytes on every run.
        std::mt19937 rng(7);
        for (auto& b : noise)
            b = static_cast<Byte>(rng());
        writeBytes(path, noise);
    } else if (file == "folder.sav") {
        fs::create_directory(path);
    } else if (file == "pipe.sav") {
        ::mkfifo(path.c_str(), 0644);
    }
    return path;
}

Bytes contentOf(const fs::path& path)
{
    std::error_code ec;
    // Turns a pipe away before it is opened, since opening one to read would wait for a writer.
    if (!fs::is_regular_file(path, ec)) {
        return {};
    }
    try {
        return readBytes(path);
    } catch (const std::ios_base::failure&) {  // the C++ library's file buffer throws on a failed read
        return {};
    }
}

const Meanwhile kMeanwhiles[3] = {
    {"the save was deleted", "无法读取", [](const fs::path& save) { fs::remove(save); }},
    {"a folder took the save's name", "文件夹",
     [](const fs::path& save) {
         // The file must go first, as a folder cannot be created over its name.
         fs::remove(save);
         fs::create_directory(save);
     }},
    {"a file stands where the backup folder goes", "无法备份",
     [](const fs::path& save) { writeBytes(backupFolderFor(save), Bytes{'x'}); }},
};

std::optional<std::string> withoutRoot(const char* needs)
{
    if (::geteuid() == 0) {
        return std::nullopt;
    }
    return std::string(needs) + " needs root, and the suite runs as user " + std::to_string(::geteuid());
}

SmallDisk::SmallDisk() : folder_(testFolder() / "disk")
{
    fs::create_directory(folder_);
    missing_ = withoutRoot("mounting a small file system");
    if (!missing_ && ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") != 0) {
        missing_ = std::string("cannot mount a small file system here: ") + std::strerror(errno);
    }
}

SmallDisk::~SmallDisk()
{
    if (!missing_)
        ::umount2(folder_.c_str(), MNT_DETACH);
}

// Call only when missing() is empty: otherwise the folder lies on the ordinary disk, and the loop,
// which stops only at a failed write, would fill that.
void SmallDisk::fill() const
{
    std::ofstream filler(folder_ / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
}

bool SmallDisk::makeReadOnly() const
{
    return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
}

}  // namespace korvanth::test
