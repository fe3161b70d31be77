// Two writers on one save, and the game saving into the slot while the editor writes:
// no edit is lost, and a writer that must give way says so.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "disk/backups.h"
#include "disk/save_edit.h"
#include "edit/other_values.h"
#include "support/fixtures.h"
#include "support/scripted_file_system.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::load;
using test::setGold;
using Call = FileSystem::Call;
using test::json;

// How someone else changes the save at one step of this writer's write.
enum class Other : std::uint8_t {
    Editor,        // another korvanth-save, which replaces the file by a rename
    GameInPlace,   // the game, writing into the file where it stands
    GameByRename,  // the game, writing a new file and renaming it over the save
};

struct Meanwhile {
    const char* what;
    Call before;  // the step: just before this call...
    int n;        // ...the n-th of its kind
    Other other;
};

void writeElsewhere(const fs::path& save, Other other)
{
    if (other == Other::Editor) {
        const auto edited = test::runSaveTool({"set", save.string(), "gold=4321"});
        ASSERT_EQ(edited.status, 0) << edited.out;
        return;
    }
    Bytes bytes = test::readBytes(save);
    bytes[bytes.size() / 2] ^= 0x01;  // the same length, one bit else: only the bytes tell
    const fs::path written = other == Other::GameInPlace ? save : save.parent_path() / "game.tmp";
    std::FILE* file = std::fopen(written.c_str(), other == Other::GameInPlace ? "r+b" : "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (other == Other::GameByRename) {
        fs::rename(written, save);
    }
}

// While this writer holds the lock nobody else's editor writes; the game takes no lock,
// and another editor may have replaced the save while this one waited for the lock.
TEST(ConcurrentWriters, AWriterThatWasOvertakenGivesWayAndSaysSo)
{
    const Meanwhile cases[] = {
        // This writer then holds the lock of a file no longer at the save's path.
        {"another editor, while this one waits for the lock", Call::TryLock, 1, Other::Editor},
        {"the game, while this one waits for the lock", Call::TryLock, 1, Other::GameInPlace},
        // Between the first check and the rename: the check right before the rename sees it.
        {"the game in place, while the new file is flushed", Call::Sync, 1, Other::GameInPlace},
        {"the game by a rename, while the new file is flushed", Call::Sync, 1, Other::GameByRename},
        {"the game in place, while the backup is flushed", Call::SyncFolder, 1, Other::GameInPlace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = test::fixture("typical", "save.sav");
        const LoadedSave save = load(path);
        test::ScriptedFileSystem files;
        files.before(c.before, c.n, [&] { writeElsewhere(path, c.other); });
        const auto written = test::writeGold(save, 777, files);
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.failure().saveChangedOnDisk()) << failureText(written.failure());
        // Theirs stays.
        EXPECT_NE(test::readBytes(path), save.image.bytes());
        EXPECT_NE(load(path).summary.gold, 777);
    }
}

// The game takes no lock: it may save after the editor's last check, while the new file
// takes the save's place (here: right before the swap). Its save is swapped back and kept,
// whether it wrote a new file and renamed it over the save or wrote into the save where it
// stands; the editor's result is kept beside it, and the run says so.
TEST(ConcurrentWriters, AGameSavingInTheLastInstantKeepsItsSave)
{
    for (const Other other : {Other::GameByRename, Other::GameInPlace}) {
        SCOPED_TRACE(other == Other::GameByRename ? "by a rename" : "in place");
        const fs::path path = test::fixture("typical", "save.sav");
        const fs::path before = test::copyFile(path, "before.sav");
        const LoadedSave save = load(path);
        test::ScriptedFileSystem files;
        Bytes game;
        files.before(Call::Exchange, 1, [&] {
            writeElsewhere(path, other);
            game = test::readBytes(path);
        });
        const auto written = test::writeGold(save, 777, files);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.failure().kind, FailureKind::SavedMeanwhile) << failureText(written.failure());
        EXPECT_TRUE(written.failure().saveChangedOnDisk());
        EXPECT_EQ(test::readBytes(path), game);
        // The editor's result, beside the save under a name of its own.
        EXPECT_EQ(written.failure().detail, "save-edited.sav");
        const fs::path kept = path.parent_path() / "save-edited.sav";
        EXPECT_EQ(load(kept).summary.gold, 777);
        EXPECT_NE(failureText(written.failure()).find("另存为“save-edited.sav”"), std::string::npos)
            << failureText(written.failure());
        // No backup for a write that did not go ahead, no temporary file left.
        EXPECT_TRUE(listBackups(path)->empty());
        for (const auto& entry : fs::directory_iterator(path.parent_path())) {
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
        }
        EXPECT_RUBY_SEES(before, kept, (json{{"gold", 777}}));
    }
}

TEST(ConcurrentWriters, ASaveLockedLongerThanTheWaitIsLeftAlone)
{
    const fs::path path = test::fixture("typical", "save.sav");
    const Bytes before = test::readBytes(path);
    const LoadedSave save = load(path);
    const int held = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    WriteRun run;
    run.lockWait = std::chrono::milliseconds(50);
    const auto refused = applyEdit(save, setGold(1), Change::OtherValues, run);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, FailureKind::LockedByAnotherWriter);
    EXPECT_NE(failureText(refused.failure()).find("另一个程序"), std::string::npos);
    EXPECT_EQ(test::readBytes(path), before);
    EXPECT_FALSE(fs::exists(backupFolderFor(path)));

    ::close(held);
    const auto written = applyEdit(save, setGold(1), Change::OtherValues, run);
    EXPECT_TRUE(written) << failureText(written.failure());
}

// Two korvanth-save processes started together on one save, one setting gold and the
// other the training value, round after round: each edit is on disk or its command said
// it was refused.
TEST(ConcurrentWriters, TwoCommandsRacingOnOneSaveLoseNoEdit)
{
    constexpr int kRounds = 100;
    const fs::path source = test::fixture("padded_200k", "save.sav");
    int lost = 0;
    int refused = 0;
    for (int round = 0; round < kRounds; ++round) {
        const fs::path path = test::copyFile(source, "slot.sav");
        const fs::path folder = path.parent_path();
        const std::string tool = std::string("'") + KORVANTH_SAVE_TOOL + "'";
        const auto raced =
            test::runCommand("cd '" + folder.string() + "' && { (" + tool +
                             " set slot.sav gold=111 >/dev/null 2>gold.err; echo gold=$?) & (" + tool +
                             " set slot.sav training=222 >/dev/null 2>training.err; echo training=$?) & wait; }");
        const LoadedSave after = load(path);
        const struct {
            const char* name;
            bool onDisk;
        } edits[] = {{"gold", after.summary.gold == 111}, {"training", after.summary.training == 222}};
        for (const auto& edit : edits) {
            const bool done = raced.out.find(std::string(edit.name) + "=0") != std::string::npos;
            std::stringstream said;
            said << std::ifstream(folder / (std::string(edit.name) + ".err")).rdbuf();
            lost += done && !edit.onDisk ? 1 : 0;
            if (!done) {
                ++refused;
                EXPECT_NE(said.str().find("已被改动"), std::string::npos) << edit.name << ": " << said.str();
            }
        }
        EXPECT_NE(raced.out.find("=0"), std::string::npos) << raced.out;  // one of the two always gets through
    }
    std::cout << "[ figures  ] " << kRounds << " rounds raced, " << lost << " edits lost, " << refused
              << " edits refused and reported\n";
    RecordProperty("rounds", kRounds);
    RecordProperty("lost", lost);
    EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace korvanth
