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

// The file a failure says it kept beside the save: none for the others.
std::vector<fs::path> keptBeside(const fs::path& save, const Result<SavedEdit>& written)
{
    if (written) {
        return {};
    }
    switch (written.failure().kind) {
    case FailureKind::SavedMeanwhile:
    case FailureKind::NotCheckedPutBack:
    case FailureKind::NotCheckedKeptBeside: return {save.parent_path() / written.failure().detail};
    default: return {};
    }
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
                // A failed removal may leave a temporary file, for the next write to take away;
                // nothing else is left but what the failure names.
                if (kind != Call::Remove) {
                    EXPECT_EQ(leftOver(slot.path), keptBeside(slot.path, written));
                }
                for (const fs::path& kept : keptBeside(slot.path, written)) {
                    EXPECT_EQ(test::readBytes(kept), clean.after) << kept;  // the new file, not yet in place
                }
                expectBackupsWhole(slot.path, slot.before);
            }
        }
    }
    std::cout << "[ figures  ] " << tried << " injected failures over the calls of one write\n";
    RecordProperty("injections", tried);
    EXPECT_GT(tried, 60);
}

// After the swap the file swapped out may be the game's save (it saved in the last instant),
// and the new file may stand in the save's place: whatever then fails or interrupts the
// write, neither is removed, nor the backup unless nothing was replaced, and the message
// says what happened and where each file is, with its name.
TEST(WriteFaults, AfterTheSwapNothingIsLostAndTheMessageSaysWhereEachFileIs)
{
    enum class Holds : std::uint8_t { Before, After, Game };
    using Faults = std::function<void(test::ScriptedFileSystem&)>;
    struct Case {
        const char* what;
        bool gameSaves;    // the game saves into the file right before the swap
        Faults faults;     // from right after the swap
        FailureKind kind;  // the failure, or the warning of a write that went ahead
        Holds save;        // what the save then holds
        const char* kept;  // the file beside it, named in the message
        Holds keptHolds;
        bool backedUp;  // the backup of the save as it was is there
    };
    const auto fail = [](const std::vector<std::pair<Call, int>>& calls) {
        return [calls](test::ScriptedFileSystem& files) {
            for (const auto& [kind, times] : calls) {
                for (int i = 0; i < times; ++i) {
                    files.failNext(kind, std::errc::io_error);
                }
            }
        };
    };
    const Case cases[] = {
        {"unreadable, and the swap back fails once", false, fail({{Call::Read, 1}, {Call::Exchange, 1}}),
         FailureKind::NotCheckedPutBack, Holds::Before, "slot-edited.sav", Holds::After, true},
        {"unreadable, and the swap back fails every time", false, fail({{Call::Read, 1}, {Call::Exchange, 2}}),
         FailureKind::NotCheckedKeptBeside, Holds::After, "slot-replaced.sav", Holds::Before, true},
        {"the game saved, and neither the swap back nor a rename works", true,
         fail({{Call::Exchange, 2}, {Call::Rename, 1}}), FailureKind::SavedMeanwhile, Holds::After, "slot-replaced.sav",
         Holds::Game, true},
        {"the game saved, and an interruption removes the listed temporary files", true,
         [](test::ScriptedFileSystem&) { removeListedTempFiles(); }, FailureKind::SavedMeanwhile, Holds::Game,
         "slot-edited.sav", Holds::After, false},
        {"the file swapped out cannot be removed", false, fail({{Call::Remove, 2}}), FailureKind::ReplacedNotRemoved,
         Holds::After, "slot-replaced.sav", Holds::Before, true},
    };
    const CleanWrite clean = cleanWrite();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Slot slot = freshSlot();
        Bytes game = slot.before;
        game[game.size() / 2] ^= 0x01;  // saved into the file where it stands: only the bytes tell
        const auto holds = [&](Holds h) {
            return h == Holds::Before ? slot.before : h == Holds::After ? clean.after : game;
        };
        test::ScriptedFileSystem files;
        if (c.gameSaves) {
            files.before(Call::Exchange, 1, [&] { test::writeBytes(slot.path, game); });
        }
        files.after(Call::Exchange, 1, [&] { c.faults(files); });
        const auto written = test::writeGold(load(slot.path), 777, files);

        const Failure said = written ? written->warning.value_or(Failure{}) : written.failure();
        EXPECT_EQ(said.kind, c.kind) << failureText(said);
        EXPECT_EQ(said.afterWrite(), bool(written));
        const std::string text = failureText(said);
        EXPECT_NE(text.find(std::string("“") + c.kept + "”"), std::string::npos) << text;
        EXPECT_EQ(text.find("“”"), std::string::npos) << text;
        EXPECT_EQ(text.find("也许是游戏）改动") != std::string::npos, c.gameSaves) << text;

        EXPECT_EQ(test::readBytes(slot.path), holds(c.save));
        const fs::path kept = slot.path.parent_path() / c.kept;
        EXPECT_EQ(test::readBytes(kept), holds(c.keptHolds));
        EXPECT_EQ(leftOver(slot.path), std::vector<fs::path>{kept});
        EXPECT_EQ(listBackups(slot.path)->size(), c.backedUp ? 1u : 0u);
        expectBackupsWhole(slot.path, slot.before);
    }
}

// Only the editor's own temporary files are removed as stale: a player's file named as a
// temporary file once was, beside the save or in its backup folder, and the file an earlier
// interrupted write kept beside the save, stay.
TEST(WriteFaults, AWriteRemovesNoFileButItsOwnStaleTemporaryFiles)
{
    const Slot slot = freshSlot();
    const fs::path folder = slot.path.parent_path();
    const fs::path backups = backupFolderFor(slot.path);
    fs::create_directory(backups);
    const fs::path theirs[] = {
        folder / ".slot.sav.backup",  // six letters, as a temporary name has
        backups / ".slot.sav.backup",
        folder / ".slot.sav.Ab12Cd",
        folder / "slot-replaced.sav",
    };
    for (const fs::path& path : theirs) {
        test::writeBytes(path, bytesOf("a file of the player's"));
    }
    const fs::path ours[] = {tempPathFor(slot.path), tempPathFor(backups / slot.path.filename())};
    for (const fs::path& path : ours) {
        test::writeBytes(path, bytesOf("left by an interrupted write"));
    }

    const auto written = test::writeGold(load(slot.path), 777);
    ASSERT_TRUE(written) << failureText(written.failure());
    EXPECT_FALSE(written->warning);
    for (const fs::path& path : theirs) {
        EXPECT_EQ(test::readBytes(path), bytesOf("a file of the player's")) << path;
    }
    for (const fs::path& path : ours) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
    EXPECT_EQ(test::namesIn(folder), (std::vector<std::string>{".slot.sav.Ab12Cd", ".slot.sav.backup",
                                                               "slot-replaced.sav", "slot.sav", "slot.sav.backups"}));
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

            // The next write goes through and takes away what the killed one left, but for the
            // file beside the save that the swap had swapped out (or was about to): the save as
            // it was, or the game's had it saved then, never removed.
            const auto written = test::writeGold(load(slot.path), 778);
            ASSERT_TRUE(written) << failureText(written.failure());
            for (const fs::path& left : leftOver(slot.path)) {
                EXPECT_EQ(left.filename(), "slot-replaced.sav");
                const Bytes held = test::readBytes(left);
                EXPECT_TRUE(held == slot.before || held == clean.after) << left;
            }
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

// Interrupted while it checks the file swapped out, when the game had saved in the last
// instant: the game's save, swapped out, stays beside the save under a name that says what
// it is, and the next write leaves it there.
TEST(WriteFaults, AnInterruptionDuringTheCheckLeavesTheGamesSaveBesideTheSave)
{
    const CleanWrite clean = cleanWrite();
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const Slot slot = freshSlot();
        const LoadedSave save = load(slot.path);
        Bytes game = slot.before;
        game[game.size() / 2] ^= 0x01;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            removeTempFilesOnInterrupt();
            test::ScriptedFileSystem files;
            files.before(Call::Exchange, 1, [&] { test::writeBytes(slot.path, game); });
            files.after(Call::Exchange, 1, [signal] { std::raise(signal); });
            (void)test::writeGold(save, 777, files);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        const fs::path kept = slot.path.parent_path() / "slot-replaced.sav";
        EXPECT_EQ(test::readBytes(kept), game);
        EXPECT_EQ(test::readBytes(slot.path), clean.after);

        const auto written = test::writeGold(load(slot.path), 778);
        ASSERT_TRUE(written) << failureText(written.failure());
        EXPECT_EQ(leftOver(slot.path), std::vector<fs::path>{kept});
        EXPECT_EQ(test::readBytes(kept), game);
    }
}

#endif

}  // namespace
}  // namespace korvanth
