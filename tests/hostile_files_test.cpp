// Files a player might point the headless command at, and disks that fail under it:
// each gives a clear one-line message, nothing crashes, and the file on disk stays as it
// was unless a write succeeded whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/marker_index.h"
#include "load/load_save.h"
#include "support/fixtures.h"
#include "support/hostile_files.h"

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
    for (const auto& kind : test::kNotASaves) {
        SCOPED_TRACE(kind.what);
        const fs::path path = test::makeNotASave(kind);
        const Bytes before = test::contentOf(path);
        expectRefused(test::runSaveTool({"show", path.string()}), path.filename().string());
        expectRefused(test::runSaveTool({"set", path.string(), "gold=1"}), kind.says);
        EXPECT_EQ(test::contentOf(path), before);
    }
}

TEST(HostileFiles, ASaveCutAtAnyMarkerOpensButIsNeverWritten)
{
    const fs::path whole = test::fixture("typical");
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
    const fs::path path = test::fixture("stray_markers");
    const fs::path before = test::copyFile(path, "before.sav");
    const auto shown = test::runSaveTool({"show", path.string()});
    ASSERT_EQ(shown.status, 0) << shown.out;
    EXPECT_EQ(json::parse(shown.out)["generals"].size(), test::rubyRead(path)["generals"].size());
    const auto set = test::runSaveTool({"set", path.string(), "gold=9"});
    if (set.status == 0) {
        EXPECT_RUBY_SEES(before, path, (json{{"gold", 9}}));
    } else {
        expectRefused(set, "拒绝写入");
        EXPECT_EQ(test::readBytes(path), test::readBytes(before));
    }
}

TEST(HostileFiles, PermissionsThatBiteLeaveTheSaveAlone)
{
    if (const auto reason = test::withoutRoot("running the command as another user")) {
        GTEST_SKIP() << *reason;
    }
    const fs::path folder = test::testFolder();
    // Root's folders, open to look into: nobody can read there but not create files.
    for (fs::path p = folder; p != fs::temp_directory_path(); p = p.parent_path())
        ::chmod(p.c_str(), 0755);
    const fs::path save = test::copyFile(test::fixture("typical"), "slot.sav");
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
    const test::SmallDisk disk;
    if (disk.missing()) {
        GTEST_SKIP() << *disk.missing();
    }
    const fs::path save = disk.folder() / "slot.sav";
    fs::copy_file(test::fixture("padded"), save);  // 20 kB
    const Bytes before = test::readBytes(save);
    disk.fill();
    const auto run = test::runSaveTool({"set", save.string(), "gold=1"});
    expectRefused(run, "磁盘空间不足");
    EXPECT_EQ(test::readBytes(save), before);
}

}  // namespace
}  // namespace korvanth
