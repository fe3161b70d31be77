// Files a player might point the headless command at, and disks that fail under it:
// each gives a clear one-line message, nothing crashes, and the file on disk stays as it
// was unless a write succeeded whole.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <fstream>
#include <random>

#include "core/marker_index.h"
#include "load/load_save.h"
#include "support/fixtures.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

struct Outcome {
    int status;
    std::string out;
};

// Runs the command as the unprivileged user nobody, for whom permissions bite.
Outcome runAsNobody(const std::vector<std::string>& args)
{
    std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups '" KORVANTH_SAVE_TOOL "'";
    for (const auto& arg : args)
        command += " '" + arg + "'";
    const auto run = test::runCommand(command + " 2>&1");
    return {run.status, run.out};
}

void expectRefused(const test::CommandOutput& run, const std::string& says)
{
    EXPECT_NE(run.status, 0) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_NE(run.out.find(says), std::string::npos) << run.out;
}

TEST(HostileFiles, ForeignAndBrokenFilesAreRefusedByName)
{
    const fs::path folder = test::testFolder();
    Bytes noise(3000);
    std::mt19937 rng(11);
    for (auto& b : noise)
        b = static_cast<Byte>(rng());
    test::writeBytes(folder / "random.sav", noise);
    test::writeBytes(folder / "empty.sav", {});
    fs::create_directory(folder / "folder.sav");
    ASSERT_EQ(
        test::runCommand(std::string(KORVANTH_RUBY) + " -e 'File.binwrite(ARGV[0], Marshal.dump([1, {a: \"b\"}]))' '" +
                         (folder / "other.sav").string() + "'")
            .status,
        0);
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"empty.sav", "空"},         {"random.sav", "不是本游戏的存档"},
        {"folder.sav", "文件夹"},    {"other.sav", "不是本游戏的存档"},
        {"missing.sav", "无法读取"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = folder / c.file;
        const Bytes before = fs::is_regular_file(path) ? test::readBytes(path) : Bytes{};
        expectRefused(test::runSaveTool({"show", path.string()}), c.file);
        expectRefused(test::runSaveTool({"set", path.string(), "gold=1"}), c.says);
        EXPECT_EQ(fs::is_regular_file(path) ? test::readBytes(path) : Bytes{}, before);
    }
}

TEST(HostileFiles, ASaveCutAtAnyMarkerOpensButIsNeverWritten)
{
    const fs::path whole = test::makeSave({});
    const Bytes bytes = test::readBytes(whole);
    const auto save = loadSave(whole);
    ASSERT_TRUE(save);
    for (const auto& entry : kMarkers) {
        SCOPED_TRACE(entry.text);
        const fs::path cut = test::testFolder() / "cut.sav";
        const auto at = static_cast<std::size_t>(*save->markers[entry.marker] + static_cast<Pos>(entry.text.size()));
        const Bytes kept(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        test::writeBytes(cut, kept);
        const auto shown = test::runSaveTool({"show", cut.string()});
        EXPECT_EQ(shown.status, 0) << shown.out;
        expectRefused(test::runSaveTool({"set", cut.string(), "gold=1", "talent=1"}), "写入");
        EXPECT_EQ(test::readBytes(cut), kept);
    }
}

TEST(HostileFiles, StrayMarkersAndNamesDoNotLeadToAWrongWrite)
{
    // A text holding "@goldi" before the real one, and a general's name near the file's start.
    const fs::path path = test::makeSave({{"strings", {"@goldi\x01\x02 刘备"}}, {"header", false}});
    const Bytes before = test::readBytes(path);
    const auto shown = test::runSaveTool({"show", path.string()});
    ASSERT_EQ(shown.status, 0) << shown.out;
    EXPECT_EQ(json::parse(shown.out)["generals"].size(), test::rubyRead(path)["generals"].size());
    const auto set = test::runSaveTool({"set", path.string(), "gold=9"});
    if (set.status == 0) {
        EXPECT_RUBY_SEES(test::copyFile(path, "unused.sav"), path, json::object());
    } else {
        expectRefused(set, "拒绝写入");
        EXPECT_EQ(test::readBytes(path), before);
    }
}

TEST(HostileFiles, PermissionsThatBiteLeaveTheSaveAlone)
{
    const fs::path folder = test::testFolder();
    // Root's folders, open to look into: nobody can read there but not create files.
    for (fs::path p = folder; p != fs::temp_directory_path(); p = p.parent_path())
        ::chmod(p.c_str(), 0755);
    const fs::path save = test::copyFile(test::makeSave({}), "slot.sav");
    const Bytes before = test::readBytes(save);

    ::chmod(save.c_str(), 0666);
    const auto unwritable = runAsNobody({"set", save.string(), "gold=1"});
    EXPECT_NE(unwritable.status, 0);
    EXPECT_NE(unwritable.out.find("没有权限"), std::string::npos) << unwritable.out;
    EXPECT_EQ(unwritable.out.find("无法读取"), std::string::npos) << unwritable.out;

    ::chmod(save.c_str(), 0000);
    const auto unreadable = runAsNobody({"show", save.string()});
    EXPECT_NE(unreadable.status, 0);
    EXPECT_NE(unreadable.out.find("无法读取"), std::string::npos) << unreadable.out;

    ::chmod(save.c_str(), 0644);
    EXPECT_EQ(test::readBytes(save), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(save.parent_path()), fs::directory_iterator()), 1);
}

// A small file system of its own, filled up: the write fails for want of space.
TEST(HostileFiles, AFullDiskLeavesTheSaveAlone)
{
    const fs::path mount = test::testFolder() / "disk";
    fs::create_directory(mount);
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    const fs::path save = mount / "slot.sav";
    fs::copy_file(test::makeSave({{"pad", 20000}}), save);
    const Bytes before = test::readBytes(save);
    {
        std::ofstream filler(mount / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size())) {
        }
    }
    const auto run = test::runSaveTool({"set", save.string(), "gold=1"});
    expectRefused(run, "磁盘空间不足");
    EXPECT_EQ(test::readBytes(save), before);
    ::umount(mount.c_str());
}

}  // namespace
}  // namespace korvanth
