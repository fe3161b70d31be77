// Files and disks that go wrong, as one table each for every front end's tests: the save
// library's, the headless command's and the window's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/bytes.h"

namespace korvanth::test {

// A file a player might take for a save that is none, and a part of the refusal's text.
// Every refusal also names the file.
struct NotASave {
    const char* what;  // the case, as a test row names it
    const char* file;  // the file's name
    const char* says;
};

inline constexpr NotASave kNotASaves[] = {
    {"an empty file", "empty.sav", "空"},
    {"random bytes", "random.sav", "不是本游戏的存档"},
    {"a folder", "folder.sav", "文件夹"},
    {"a Marshal dump of something else", "foreign.sav", "不是本游戏的存档"},
    {"contents whose party is a number", "party_number.sav", "不是队伍对象"},
    {"a file that is not there", "missing.sav", "无法读取"},
    {"a file whose reading fails", "mem", "无法读取"},  // /proc/self/mem fails with EIO, whoever runs the test
    {"a pipe, which must not make the editor wait", "pipe.sav", "不是普通文件"},
};

// Makes the file of that case in a fresh test folder (the one that fails to read is
// /proc/self/mem); returns its path.
std::filesystem::path makeNotASave(const NotASave& kind);

// What a regular file holds; nothing for a folder, a missing file or one that cannot be read.
Bytes contentOf(const std::filesystem::path& path);

// What may happen to an open save before the editor writes it, and a part of the text
// the refusal then shows. The refusal also names the save, and nothing on disk changes.
struct Meanwhile {
    const char* what;
    const char* says;
    void (*happen)(const std::filesystem::path& save);
};

extern const Meanwhile kMeanwhiles[3];

// Why a test that needs root cannot run here (it then skips with this reason), or nothing
// when the suite runs as root. needs says what for.
std::optional<std::string> withoutRoot(const char* needs);

// A small file system of its own (64 KiB of tmpfs), unmounted at the end.
class SmallDisk {
public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Why there is no small disk here, or nothing when it is mounted.
    [[nodiscard]] const std::optional<std::string>& missing() const { return missing_; }
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

    // Fills the disk up.
    void fill() const;
    // Remounts the disk read-only; false when that fails.
    [[nodiscard]] bool makeReadOnly() const;

private:
    std::filesystem::path folder_;
    std::optional<std::string> missing_;
};

}  // namespace korvanth::test
