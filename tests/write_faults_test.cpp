// A write that fails at any step: every system call of the write path failed in turn,
// the process killed at every step, interrupted while its temporary files exist. The save
// then holds its old bytes or exactly the new ones, the result says which, and nothing
// half-written is left behind.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <iostream>

#include "disk/backups.h"
#include "disk/save_edit.h"
#include "disk/temp_files.h"
#include "edit/other_values.h"
#include "load/game_data.h"
#include "support/fixtures.h"
#include "support/scripted_file_system.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::load;
using Call = FileSystem::Call;
using test::callName;

// A save of its own in a fresh folder, with what it holds before and after gold=777.
struct Slot {
    fs::path path;
    Bytes before;
};

const fs::path& sourceSave()
{
    static const fs::path save = test::fixture("typical", "save.sav");
    return save;
}

Slot freshSlot()
{
    const fs::path path = test::copyFile(sourceSave(), "slot.sav");
    return {path, test::readBytes(path)};
}

// Every file in the save's folder and its backup folder that is neither the save, the
// backup folder nor a backup: what a write must never leave behind.
std::vector<fs::path> leftOver(const fs::path& save)
{
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(save.parent_path())) {
        if (entry.path() != save && entry.path() != backupFolderFor(save)) {
            left.push_back(entry.path());
        }
    }
    if (fs::exists(backupFolderFor(save))) {
        const auto backups = listBackups(save);
        for (const auto& entry : fs::directory_iterator(backupFolderFor(save))) {
            const bool listed =
                std::any_of(backups->begin(), backups->end(), [&](const Backup& b) { return b.path == entry.path(); });
            if (!listed) {
                left.push_back(entry.path());
            }
        }
    }
    return left;
}

// Backups hold the save as it was, whole.
void expectBackupsWhole(const fs::path& save, const Bytes& before)
{
    const auto backups = listBackups(save);
    ASSERT_TRUE(backups);
    for (const Backup& backup : *backups) {
        EXPECT_EQ(test::readBytes(backup.path), before) << backup.path;
    }
}

// The calls a clean write makes, and the bytes it writes.
struct CleanWrite {
    test::ScriptedFileSystem::Counts counts;
    Bytes after;
};

CleanWrite cleanWrite()
{
    const Slot slot = freshSlot();
    test::ScriptedFileSystem files;
    const auto written = test::writeGold(load(slot.path), 777, files);
    EXPECT_TRUE(written && written->written && !written->warning);
    return {files.counts(), test::readBytes(slot.path)};
}

TEST(WriteFaults, EveryFailedCallLeavesTheOldBytesOrExactlyTheNewOnesAndSaysWhich)
{
    const CleanWrite clean = cleanWrite();
    ASSERT_NE(clean.after, freshSlot().before);
    int tried = 0;
    for (std::size_t k = 0; k < FileSystem::kCallKinds; ++k) {
        const auto kind = static_cast<Call>(k);
        for (int n = 1; n <= clean.counts[k]; ++n) {
            for (const std::errc error : {std::errc::io_error, std::errc::no_space_on_device}) {
                SCOPED_TRACE(std::string(callName(kind)) + " #" + std::to_string(n) + ": " +
                             std::make_error_code(error).message());
                const Slot slot = freshSlot();
                const LoadedSave save = load(slot.path);
                test::ScriptedFileSystem files;
                files.failAt(kind, n, error);
                const auto written = test::writeGold(save, 777, files);
                ++tried;

                const Bytes onDisk = test::readBytes(slot.path);
                if (written) {
                    EXPECT_EQ(onDisk, clean.after);
                    EXPECT_EQ(written->save.summary.gold, 777);
                    if (written->warning) {
                        EXPECT_TRUE(written->warning->afterWrite()) << failureText(*written->warning);
                    }
                } else {
                    EXPECT_EQ(onDisk, slot.before) << failureText(written.failure());
                    EXPECT_FALSE(written.failure().afterWrite());
                    EXPECT_FALSE(failureText(written.failure()).empty());
                }
                // A failed removal may leave a temporary file, for the next write to take away.
                if (kind != Call::Remove) {
                    EXPECT_EQ(leftOver(slot.path), std::vector<fs::path>{});
                }
                expectBackupsWhole(slot.path, slot.before);
            }
        }
    }
    std::cout << "[ figures  ] " << tried << " injected failures over the calls of one write\n";
    RecordProperty("injections", tried);
    EXPECT_GT(tried, 60);
}

// Opening a save or the game's database through a file system that fails one call of the
// read, every call in turn: the open fails (for the database, the file read fails, its
// names alone lost), naming the file, with the system's reason.
TEST(ReadFaults, EveryFailedReadCallFailsTheOpenNamingTheFileAndTheReason)
{
    struct Open {
        const char* what;
        std::function<Status(FileSystem&)> open;
        FailureKind kind;
        std::string names;  // in the failure's text
    };
    const auto statusOf = [](const auto& result) { return result ? success() : Status(result.failure()); };
    const fs::path save = freshSlot().path;
    std::vector<Open> opens{
        {"a save", [&](FileSystem& files) { return statusOf(loadSave(save, data::Catalog::builtIn(), files)); },
         FailureKind::CannotRead, "slot.sav"},
    };
#if !defined(_WIN32)  // the game's database is made by Ruby
    // A database file that cannot be read costs its own names: the first such file.
    const auto gameStatusOf = [](const Result<GameData>& game) {
        if (game && !game->problems.empty()) {
            return Status(game->problems.front().reason);
        }
        return game ? success() : Status(game.failure());
    };
    const fs::path loose = test::makeGame({"--loose"});
    const fs::path packed = test::makeGame({"--packed"});
    opens.push_back({"loose database files",
                     [&](FileSystem& files) {
                         return gameStatusOf(loadGameData({loose, false}, files));
                     },
                     FailureKind::GameDataUnreadable, ".rvdata2"});
    opens.push_back({"the packed archive",
                     [&](FileSystem& files) {
                         return gameStatusOf(loadGameData({packed, true}, files));
                     },
                     FailureKind::GameDataUnreadable, "Game.rgss3a"});
#endif
    for (const Open& open : opens) {
        SCOPED_TRACE(open.what);
        test::ScriptedFileSystem clean;
        const Status opened = open.open(clean);
        ASSERT_TRUE(opened) << failureText(opened.failure());
        for (const Call kind : {Call::OpenToRead, Call::StatusOf, Call::Read}) {
            const int calls = clean.counts()[static_cast<std::size_t>(kind)];
            EXPECT_GT(calls, 0) << callName(kind);
            for (int n = 1; n <= calls; ++n) {
                SCOPED_TRACE(std::string(callName(kind)) + " #" + std::to_string(n));
                test::ScriptedFileSystem files;
                files.failAt(kind, n, std::errc::io_error);
                const Status failed = open.open(files);
                ASSERT_FALSE(failed);
                EXPECT_EQ(failed.failure().kind, open.kind);
                EXPECT_EQ(failed.failure().error, std::errc::io_error);
                const std::string text = failureText(failed.failure());
                EXPECT_NE(text.find(open.names), std::string::npos) << text;
            }
        }
    }
}

#if !defined(_WIN32)  // the child processes below are fork()ed
// The process killed (SIGKILL, nothing runs after it) right before each call of a write.
TEST(WriteFaults, AWriteKilledAtAnyStepLeavesOldOrNewAndTheNextWriteTidiesUp)
{
    const CleanWrite clean = cleanWrite();
    int killed = 0;
    for (std::size_t k = 0; k < FileSystem::kCallKinds; ++k) {
        const auto kind = static_cast<Call>(k);
        for (int n = 1; n <= clean.counts[k]; ++n) {
            SCOPED_TRACE(std::string("killed before ") + callName(kind) + " #" + std::to_string(n));
            const Slot slot = freshSlot();
            const LoadedSave save = load(slot.path);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                test::ScriptedFileSystem files;
                files.before(kind, n, [] { std::raise(SIGKILL); });
                (void)test::writeGold(save, 777, files);
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            killed += WIFSIGNALED(status) ? 1 : 0;
            const Bytes onDisk = test::readBytes(slot.path);
            EXPECT_TRUE(onDisk == slot.before || onDisk == clean.after);
            expectBackupsWhole(slot.path, slot.before);

            // The next write goes through and takes away what the killed one left.
            const auto written = test::writeGold(load(slot.path), 778);
            ASSERT_TRUE(written) << failureText(written.failure());
            EXPECT_EQ(leftOver(slot.path), std::vector<fs::path>{});
        }
    }
    std::cout << "[ figures  ] " << killed << " writes killed, one before each of their calls\n";
    EXPECT_GT(killed, 30);
}

// Interrupted (Ctrl+C, a shutdown) while both the save's and the backup's temporary files
// exist: both go, and the process ends as the signal says.
TEST(WriteFaults, AnInterruptedWriteRemovesItsTemporaryFiles)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const Slot slot = freshSlot();
        const LoadedSave save = load(slot.path);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            removeTempFilesOnInterrupt();
            test::ScriptedFileSystem files;
            files.before(Call::Write, 2, [signal] { std::raise(signal); });  // the backup's first write
            (void)test::writeGold(save, 777, files);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(test::readBytes(slot.path), slot.before);
        EXPECT_EQ(leftOver(slot.path), std::vector<fs::path>{});
    }
}

#endif

}  // namespace
}  // namespace korvanth
