// Files a player might point the headless command at, and disks that fail under it:
// each gives a clear one-line message, nothing crashes, and the file on disk stays as it
// was unless a write succeeded whole.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/marker_index.h"
#include "disk/backups.h"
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

// The command with a time limit: a save that made it wait for ever fails the test instead.
test::CommandOutput runWithin(const std::vector<std::string>& args)
{
    std::string command = "timeout 20 '" KORVANTH_SAVE_TOOL "'";
    for (const auto& arg : args)
        command += " '" + arg + "'";
    return test::runCommand(command + " 2>&1");
}

// The names in a folder, sorted.
using test::namesIn;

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

// A save cut inside its party: shown with what was read of the party when the walk reached
// it, refused as damaged, saying where, when the cut leaves too few bytes for the party's
// instance variables to begin; never written either way.
TEST(HostileFiles, ASaveCutAtAnyMarkerIsNeverWritten)
{
    const fs::path whole = test::fixture("typical");
    const Bytes bytes = test::readBytes(whole);
    const auto save = loadSave(whole);
    ASSERT_TRUE(save);
    for (const auto& entry : kMarkers) {
        SCOPED_TRACE(entry.ivar);
        const fs::path cut = test::testFolder() / "cut.sav";
        // Right after the party's instance-variable name and its value's type byte.
        const auto at = static_cast<std::size_t>(*save->markers.party()->ivar(entry.ivar)->value + 1);
        const Bytes kept(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        test::writeBytes(cut, kept);
        const auto shown = test::runSaveTool({"show", cut.string()});
        if (shown.status != 0) {
            expectRefused(shown, "已损坏");
        }
        expectRefused(test::runSaveTool({"set", cut.string(), "gold=1", "talent=1"}), "已损坏");
        EXPECT_EQ(test::readBytes(cut), kept);
    }
}

// The number N of "第 N 字节" in a message; 0 when it names none.
std::int64_t bytePositionIn(const std::string& message)
{
    const auto at = message.find("第 ");
    return at == std::string::npos ? 0 : std::stoll(message.substr(at + std::string("第 ").size()));
}

// Saves whose class names Ruby cannot look up (random mutants of a save): damaged before
// their party, refused with where, the bytes of the name shown escaped on the one line.
TEST(HostileFiles, ASaveRubyCannotLoadIsRefusedSayingWhere)
{
    const struct {
        const char* what;
        std::string_view from;
        std::string_view to;
        const char* quoted;  // the name as the message shows it
    } cases[] = {
        {"a byte that is no UTF-8", "Game_BaseItem",
         "Ga\xED"
         "e_BaseItem",
         "Ga\\xEDe_BaseItem"},
        {"a sign", "Game_Party", "T^me_Party", "T^me_Party"},
        {"a lower-case module", "RPG::Weapon", "RPG::weapon", "RPG::weapon"},
        {"a line break, a NUL and a control byte", "Game_Actors", std::string_view("Ga\n\0\x01_Actor", 11),
         "Ga\\x0A\\x00\\x01_Actor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = test::fixture("typical");
        Bytes bytes = test::readBytes(path);
        const auto at = std::search(bytes.begin(), bytes.end(), c.from.begin(), c.from.end());
        ASSERT_NE(at, bytes.end());
        std::copy(c.to.begin(), c.to.end(), at);
        test::writeBytes(path, bytes);
        for (const auto& args : {std::vector<std::string>{"show", path.string()},
                                 std::vector<std::string>{"set", path.string(), "gold=1"}}) {
            const auto run = test::runSaveTool(args);
            expectRefused(run, "已损坏");
            EXPECT_NE(run.out.find("数据结构有误"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find(c.quoted), std::string::npos) << run.out;
            EXPECT_EQ(run.out.find('\0'), std::string::npos);
        }
        EXPECT_EQ(test::readBytes(path), bytes);
        EXPECT_FALSE(fs::exists(backupFolderFor(path)));
    }
}

// A save of this game cut short, or followed by bytes of no dump, is damaged, not "no save of
// this game": said with where, a position inside the file.
TEST(HostileFiles, ACutOrLengthenedSaveIsDamagedAtAPlaceInsideTheFile)
{
    const Bytes whole = test::readBytes(test::fixture("typical"));
    const auto cutTo = [&](std::size_t size) { return Bytes(whole.begin(), whole.begin() + static_cast<long>(size)); };
    const auto followedBy = [&](std::string_view extra) {
        Bytes bytes = whole;
        bytes.insert(bytes.end(), extra.begin(), extra.end());
        return bytes;
    };
    const struct {
        const char* what;
        Bytes bytes;
        const char* says;
    } cases[] = {
        {"cut by one byte", cutTo(whole.size() - 1), "被截断"},
        {"cut in the generals", cutTo(1500), "被截断"},
        {"cut in its header", cutTo(40), "被截断"},
        {"two stray bytes", followedBy("ab"), "多出 2 个字节"},
        {"the start of another dump", followedBy("\x04\x08"), "被截断"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = test::testFolder() / "damaged.sav";
        test::writeBytes(path, c.bytes);
        for (const auto& args : {std::vector<std::string>{"show", path.string()},
                                 std::vector<std::string>{"set", path.string(), "gold=1"}}) {
            const auto run = test::runSaveTool(args);
            if (run.status == 0) {
                continue;  // cut after the party's values: shown, as a save cut at any marker is
            }
            expectRefused(run, "已损坏");
            EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
            EXPECT_EQ(run.out.find("不是本游戏的存档"), std::string::npos) << run.out;
            const std::int64_t at = bytePositionIn(run.out);
            EXPECT_GE(at, 1) << run.out;
            EXPECT_LE(at, static_cast<std::int64_t>(c.bytes.size())) << run.out;
        }
        EXPECT_EQ(test::readBytes(path), c.bytes);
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

// What a save path can be besides a plain file. Each is written the right way or refused
// with its reason, and nothing is left half-done.
TEST(HostileFiles, SavesOfEveryShapeAreWrittenRightOrRefusedByName)
{
    struct Case {
        const char* what;
        // Lays the save out in folder from a plain save there, slot.sav; gives the path the player names.
        std::function<fs::path(const fs::path& folder)> layOut;
        const char* says;  // empty: the write goes through
    };
    const Case cases[] = {
        {"a symbolic link to the save",
         [](const fs::path& folder) {
             fs::create_directory(folder / "links");
             fs::create_symlink("../slot.sav", folder / "links" / "link.sav");
             return folder / "links" / "link.sav";
         },
         ""},
        {"a link to a link to the save",
         [](const fs::path& folder) {
             fs::create_symlink("slot.sav", folder / "first.sav");
             fs::create_symlink(folder / "first.sav", folder / "second.sav");
             return folder / "second.sav";
         },
         ""},
        {"a save with a second name",
         [](const fs::path& folder) {
             fs::create_hard_link(folder / "slot.sav", folder / "twin.sav");
             return folder / "slot.sav";
         },
         "硬链接"},
        {"a save without a write permission bit",
         [](const fs::path& folder) {
             ::chmod((folder / "slot.sav").c_str(), 0444);
             return folder / "slot.sav";
         },
         "只读"},
        {"a pipe",
         [](const fs::path& folder) {
             ::mkfifo((folder / "pipe.sav").c_str(), 0644);
             return folder / "pipe.sav";
         },
         "不是普通文件"},
        {"a link to a device",
         [](const fs::path& folder) {
             fs::create_symlink("/dev/zero", folder / "device.sav");
             return folder / "device.sav";
         },
         "不是普通文件"},
    };
    const fs::path source = test::fixture("typical", "save.sav");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = test::testFolder();
        const fs::path slot = folder / "slot.sav";
        fs::copy_file(source, slot);
        const fs::path named = c.layOut(folder);
        const auto links = [&] {
            std::map<fs::path, fs::path> targets;
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                if (entry.is_symlink())
                    targets[entry.path()] = fs::read_symlink(entry.path());
            return targets;
        };
        const auto linksBefore = links();
        const auto namesBefore = namesIn(folder);
        const auto shown = runWithin({"show", named.string()});
        const auto set = runWithin({"set", named.string(), "gold=777"});
        if (*c.says == '\0') {
            EXPECT_EQ(shown.status, 0) << shown.out;
            ASSERT_EQ(set.status, 0) << set.out;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(slot)));
            std::vector<std::string> names = namesBefore;
            names.push_back("slot.sav.backups");  // beside the file the links lead to
            std::sort(names.begin(), names.end());
            EXPECT_EQ(namesIn(folder), names);
            EXPECT_RUBY_SEES(source, slot, (json{{"gold", 777}}));
        } else {
            if (std::string_view(c.says) == "不是普通文件") {
                expectRefused(shown, c.says);
            }
            expectRefused(set, c.says);
            EXPECT_EQ(test::readBytes(slot), test::readBytes(source));
            EXPECT_EQ(namesIn(folder), namesBefore);
        }
        EXPECT_EQ(links(), linksBefore);  // every link still a link, to where it led
    }
}

// Written by root, a save of another user's keeps its owner, group, mode and extended
// attributes: its owner can still write it, and nothing the file carried is dropped.
TEST(HostileFiles, ASaveKeepsItsOwnerModeAndAttributes)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file another owner needs root";
    }
    const fs::path save = test::copyFile(test::fixture("typical", "save.sav"), "slot.sav");
    ASSERT_EQ(::chown(save.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(save.c_str(), 0640), 0);
    const std::string note = "the player's note";
    const bool attributes = ::setxattr(save.c_str(), "user.korvanth.note", note.data(), note.size(), 0) == 0;

    const auto set = test::runSaveTool({"set", save.string(), "gold=1"});
    ASSERT_EQ(set.status, 0) << set.out;
    struct stat info {};
    ASSERT_EQ(::stat(save.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (!attributes) {
        GTEST_SKIP() << "this file system takes no user attributes; owner, group and mode were kept";
    }
    std::string kept(64, '\0');
    const ssize_t length = ::getxattr(save.c_str(), "user.korvanth.note", kept.data(), kept.size());
    ASSERT_GT(length, 0);
    kept.resize(static_cast<std::size_t>(length));
    EXPECT_EQ(kept, note);
}

// Run as another user: a save that user may not write is refused as read-only, and one
// whose owner the new file could not keep is refused before anything is written.
TEST(HostileFiles, AUserWhoMayNotKeepTheSaveAsItWasWritesNothing)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "running as the user nobody needs root";
    }
    const struct {
        const char* what;
        mode_t mode;
        const char* says;
    } cases[] = {
        {"root's save, writable by root alone", 0644, "只读"},
        {"root's save, writable by all", 0666, "所有者"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = test::testFolder();
        for (fs::path p = folder.parent_path(); p != fs::temp_directory_path(); p = p.parent_path())
            ::chmod(p.c_str(), 0755);
        ::chmod(folder.c_str(), 0777);  // anyone may make files here
        const fs::path save = folder / "slot.sav";
        fs::copy_file(test::fixture("typical", "save.sav"), save);
        ::chmod(save.c_str(), c.mode);
        const Bytes before = test::readBytes(save);

        const auto run = runAsNobody({"set", save.string(), "gold=1"});
        EXPECT_NE(run.status, 0) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        EXPECT_EQ(test::readBytes(save), before);
        struct stat info {};
        ::stat(save.c_str(), &info);
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"slot.sav"});
    }
}

// What an interrupted write left, and only that, goes at the next write: a player's file
// named as the editor's earlier versions named their own (.slot.sav.XXXXXX) stays.
TEST(HostileFiles, TheNextWriteRemovesStaleTemporaryFilesOfItsOwnPatternOnly)
{
    const fs::path folder = test::testFolder();
    const fs::path save = folder / "slot.sav";
    fs::copy_file(test::fixture("typical", "save.sav"), save);
    const std::vector<std::string> stale = {".slot.sav.korvanth-Ab3dE9.tmp", ".slot.sav.korvanth-000000.tmp"};
    const std::vector<std::string> kept = {
        ".slot.sav.Ab3dE9",
        ".slot.sav.backup",
        ".slot.sav.korvanth-Ab3dE.tmp",
        ".slot.sav.korvanth-Ab3dE9x.tmp",
        ".slot.sav.korvanth-Ab-dE9.tmp",
        ".slot.sav.korvanth-Ab3dE9",
        ".other.sav.korvanth-Ab3dE9.tmp",
        "slot.sav.korvanth-Ab3dE9.tmp",
    };
    for (const auto& name : stale)
        test::writeBytes(folder / name, bytesOf("left by a crash"));
    for (const auto& name : kept)
        test::writeBytes(folder / name, bytesOf("not the editor's"));
    fs::create_directory(folder / ".slot.sav.korvanth-ZZZZZZ.tmp");  // the pattern, but a folder
    fs::create_hard_link(folder / ".slot.sav.backup",
                         folder / ".slot.sav.korvanth-Linked.tmp");  // the pattern, a second name

    ASSERT_EQ(test::runSaveTool({"set", save.string(), "gold=1"}).status, 0);
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(),
                    {".slot.sav.korvanth-ZZZZZZ.tmp", ".slot.sav.korvanth-Linked.tmp", "slot.sav", "slot.sav.backups"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
}

// A save at the largest size the editor opens, which an edit would make larger: the edit
// is refused before anything is written, since the result could not be opened again.
TEST(HostileFiles, AnEditThatWouldMakeTheSaveTooLargeToOpenIsRefused)
{
    const fs::path save = test::testFolder() / "slot.sav";
    ASSERT_EQ(test::runCommand(std::string(KORVANTH_RUBY) +
                               " " KORVANTH_FIXTURES_DIR "/make_save.rb --named at_load_limit '" + save.string() + "'")
                  .status,
              0);
    ASSERT_EQ(fs::file_size(save), kMaxSaveFileSize);
    const auto before = fs::last_write_time(save);
    expectRefused(test::runSaveTool({"set", save.string(), "gold=70000"}), "64 MB");
    EXPECT_EQ(fs::last_write_time(save), before);
    EXPECT_FALSE(fs::exists(backupFolderFor(save)));
    EXPECT_EQ(test::runSaveTool({"set", save.string(), "gold=5000"}).status, 0);  // no change, nothing to refuse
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
