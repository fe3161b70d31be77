// Backups to go back to: one per run before its first write, none overwritten by a later
// run, the newest 20 and the oldest kept; listed and put back by korvanth-save, and a
// restore goes through every check of a write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "disk/backups.h"
#include "disk/save_edit.h"
#include "edit/other_values.h"
#include "support/fixtures.h"
#include "support/scripted_file_system.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;
using test::load;

// gold=N in a run of its own, as a korvanth-save command would.
void setGoldInARun(const fs::path& path, std::int64_t gold)
{
    WriteRun run;
    const auto written = applyEdit(
        load(path),
        [gold](SaveImage& image) {
            return writeOtherValues(image, MarkerIndex::build(image), {gold, std::nullopt, std::nullopt});
        },
        Change::OtherValues, run);
    ASSERT_TRUE(written) << failureText(written.failure());
}

std::vector<Bytes> backupContents(const fs::path& save)
{
    std::vector<Bytes> contents;
    const auto backups = listBackups(save);
    EXPECT_TRUE(backups);
    for (const Backup& backup : *backups) {
        contents.push_back(test::readBytes(backup.path));
    }
    return contents;
}

json backupsJson(const fs::path& save)
{
    const auto listed = test::runSaveTool({"backups", save.string()});
    EXPECT_EQ(listed.status, 0) << listed.out;
    return json::parse(listed.out);
}

TEST(Backups, EachRunBacksUpBeforeItsFirstWriteAndNoRunOverwritesAnother)
{
    const fs::path path = test::fixture(test::valuesFixture(100, 300, 10), "save.sav");
    const Bytes original = test::readBytes(path);
    ASSERT_EQ(test::runSaveTool({"set", path.string(), "gold=1"}).status, 0);
    const Bytes afterFirst = test::readBytes(path);
    ASSERT_EQ(test::runSaveTool({"set", path.string(), "gold=2"}).status, 0);
    const Bytes afterSecond = test::readBytes(path);

    // One run writing twice backs up once, before its first write.
    WriteRun run;
    const auto gold = [](std::int64_t v) {
        return [v](SaveImage& image) {
            return writeOtherValues(image, MarkerIndex::build(image), {v, std::nullopt, std::nullopt});
        };
    };
    const auto third = applyEdit(load(path), gold(3), Change::OtherValues, run);
    ASSERT_TRUE(third);
    const auto fourth = applyEdit(third->save, gold(4), Change::OtherValues, run);
    ASSERT_TRUE(fourth);
    EXPECT_EQ(backupContents(path), (std::vector<Bytes>{original, afterFirst, afterSecond}));
    // Each write gives the backup of its run: the one made before the run's first write.
    ASSERT_TRUE(third->backup);
    EXPECT_EQ(*third->backup, listBackups(path)->back().path);
    EXPECT_EQ(fourth->backup, third->backup);

    const json listed = backupsJson(path);
    ASSERT_EQ(listed.size(), 3u);
    const std::regex name(R"(.*/save\.sav\.backups/save-\d{8}-\d{6}Z-\d+(-original)?\.sav)");
    for (const json& entry : listed) {
        EXPECT_TRUE(
            std::regex_match(entry["time"].get<std::string>(), std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")))
            << entry;
        EXPECT_TRUE(std::regex_match(entry["path"].get<std::string>(), name)) << entry;
        EXPECT_EQ(entry["size"], fs::file_size(entry["path"].get<std::string>()));
    }
    EXPECT_EQ(test::readBytes(listed[0]["path"].get<std::string>()), original);  // oldest first
    EXPECT_EQ(listed[0]["original"], true);
    EXPECT_EQ(listed[2]["original"], false);
}

TEST(Backups, KeepsTheNewestTwentyAndTheOldest)
{
    const fs::path path = test::fixture(test::valuesFixture(100, 300, 10), "save.sav");
    const Bytes original = test::readBytes(path);
    const fs::path stray = backupFolderFor(path) / "notes.txt";
    for (int gold = 1; gold <= 25; ++gold) {
        setGoldInARun(path, gold);
        if (gold == 1) {
            test::writeBytes(stray, bytesOf("a file of the player's"));
        }
    }
    // Each backup holds the save as it was before a write: the original (gold 100), then
    // the newest twenty, before the writes of gold 6 to 25.
    std::vector<std::int64_t> kept{100};
    for (std::int64_t gold = 5; gold <= 24; ++gold) {
        kept.push_back(gold);
    }
    std::vector<std::int64_t> backedUp;
    for (const Bytes& backup : backupContents(path)) {
        backedUp.push_back(readSave("backup.sav", SaveImage(backup)).summary.gold.value_or(-1));
    }
    EXPECT_EQ(backedUp, kept);
    EXPECT_EQ(backupContents(path).front(), original);
    EXPECT_TRUE(fs::exists(stray));  // files not named as backups are not the editor's
}

TEST(Backups, RestorePutsTheNewestBackAfterBackingUpTheCurrentState)
{
    const fs::path path = test::fixture(test::valuesFixture(100, 300, 10), "save.sav");
    const fs::path original = test::copyFile(path, "original.sav");
    ASSERT_EQ(test::runSaveTool({"set", path.string(), "gold=1"}).status, 0);
    const Bytes one = test::readBytes(path);
    ASSERT_EQ(test::runSaveTool({"set", path.string(), "gold=2"}).status, 0);
    const Bytes two = test::readBytes(path);

    const auto newest = test::runSaveTool({"restore", path.string()});
    ASSERT_EQ(newest.status, 0) << newest.out;
    EXPECT_EQ(json::parse(newest.out)["gold"], 1);
    EXPECT_EQ(test::readBytes(path), one);
    EXPECT_EQ(backupContents(path).back(), two);  // the state the restore replaced

    const json listed = backupsJson(path);
    const auto oldest = test::runSaveTool({"restore", path.string(), listed[0]["path"].get<std::string>()});
    ASSERT_EQ(oldest.status, 0) << oldest.out;
    EXPECT_EQ(json::parse(oldest.out)["restored"], listed[0]);
    EXPECT_EQ(test::readBytes(path), test::readBytes(original));
    EXPECT_EQ(backupContents(path).size(), 4u);
}

// Only one of the save's own backups is put back, whatever path the command is given.
TEST(Backups, RestoreRefusesAnythingButOneOfTheSavesOwnBackups)
{
    const fs::path path = test::fixture(test::valuesFixture(100, 300, 10), "save.sav");
    const auto refusedWith = [&](const std::string& says, const std::vector<std::string>& args) {
        SCOPED_TRACE(args.back());
        const Bytes before = test::readBytes(path);
        const auto run = test::runSaveTool(args);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find(says), std::string::npos) << run.out;
        EXPECT_EQ(test::readBytes(path), before);
    };
    refusedWith("还没有任何备份", {"restore", path.string()});

    ASSERT_EQ(test::runSaveTool({"set", path.string(), "gold=1"}).status, 0);
    const fs::path backups = backupFolderFor(path);
    const fs::path other = test::fixture(test::valuesFixture(200, 300, 10), "other.sav");
    ASSERT_EQ(test::runSaveTool({"set", other.string(), "gold=8"}).status, 0);
    fs::copy_file(other, backups / "save-20200101-000000x.sav");
    fs::copy_file(other, backups / "notes.sav");
    fs::create_symlink(other, backups / "save-20200101-000000.sav");       // named as one, but a link out
    fs::create_hard_link(other, backups / "save-20200101-000001Z-7.sav");  // named as one, another file's name
    const fs::path own = (*listBackups(path))[0].path;
    fs::create_symlink(own, backups / "save-20200101-000002Z-8.sav");  // named as one, a link to one
    fs::create_symlink(own, path.parent_path() / "newest.sav");        // a link to one, beside the save
    const std::string outside[] = {
        other.string(),                                      // another save
        (*listBackups(other))[0].path.string(),              // another save's backup
        (backups / "notes.sav").string(),                    // in the folder, not named as one
        (backups / "save-20200101-000000x.sav").string(),    // nearly named as one
        (backups / "save-20200101-000000.sav").string(),     // a link named as one
        (backups / "save-20200101-000001Z-7.sav").string(),  // a second name of another file
        (backups / "save-20200101-000002Z-8.sav").string(),  // a link to one of its own backups
        (path.parent_path() / "newest.sav").string(),        // the same, from elsewhere
        (backups / ".." / "save.sav").string(),              // the save itself
        (backups / "save-20991231-235959.sav").string(),     // no such file
    };
    for (const auto& given : outside) {
        refusedWith("不是存档“save.sav”的备份", {"restore", path.string(), given});
    }
    EXPECT_EQ(listBackups(path)->size(), 1u);
}

// A restore passes what every write passes: a backup the game could not load, a save that
// may not be written, a save with two names are all refused, the save as it was.
TEST(Backups, RestoreGoesThroughTheChecksOfAnyWrite)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& save, const fs::path& backup)> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"a backup cut short",
         [](const fs::path&, const fs::path& backup) { fs::resize_file(backup, fs::file_size(backup) - 9); },
         "无法被游戏读取"},
        {"a backup of something else",
         [](const fs::path&, const fs::path& backup) {
             test::writeBytes(backup, Bytes{0x04, 0x08, 0x30});
         },
         "不是本游戏的存档"},
        {"a read-only save", [](const fs::path& save, const fs::path&) { ::chmod(save.c_str(), 0444); }, "只读"},
        {"a save with two names",
         [](const fs::path& save, const fs::path&) { fs::create_hard_link(save, save.parent_path() / "twin.sav"); },
         "硬链接"},
        {"a link in place of the backup folder",
         [](const fs::path& save, const fs::path&) {
             const fs::path elsewhere = test::testFolder();
             fs::rename(backupFolderFor(save), elsewhere / "moved");
             fs::create_directory_symlink(elsewhere / "moved", backupFolderFor(save));
         },
         "还没有任何备份"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = test::fixture(test::valuesFixture(100, 300, 10), "save.sav");
        ASSERT_EQ(test::runSaveTool({"set", path.string(), "gold=1"}).status, 0);
        c.spoil(path, (*listBackups(path))[0].path);
        const Bytes before = test::readBytes(path);
        const auto run = test::runSaveTool({"restore", path.string()});
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        EXPECT_EQ(test::readBytes(path), before);
    }
}

// A link or a file where the backup folder should be is not followed: no write then.
TEST(Backups, AWriteDoesNotFollowALinkInPlaceOfTheBackupFolder)
{
    const fs::path path = test::fixture("typical", "save.sav");
    const Bytes before = test::readBytes(path);
    const fs::path elsewhere = test::testFolder();
    fs::create_directory_symlink(elsewhere, backupFolderFor(path));
    const auto run = test::runSaveTool({"set", path.string(), "gold=1"});
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("无法备份"), std::string::npos) << run.out;
    EXPECT_EQ(test::readBytes(path), before);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// Backups stand in the order they were made, whatever the clock said (a time zone changed,
// daylight saving ended): the original is kept and a restore takes the last one made.
TEST(Backups, StandInTheOrderTheyWereMadeWhateverTheClock)
{
    using namespace std::chrono;
    const fs::path path = test::fixture(test::valuesFixture(100, 300, 10), "save.sav");
    const Bytes original = test::readBytes(path);
    const Bytes last = test::readBytes(test::fixture(test::valuesFixture(200, 300, 10)));
    FileSystem& files = systemFileSystem();
    const fs::path target = *files.resolve(path);
    const FileStatus status = *files.status(target);
    const auto noon = sys_days{year{2026} / 12 / 14} + hours{12};
    constexpr int kBackups = 25;
    for (int i = 0; i < kBackups; ++i) {
        // The clock an hour back after the first, and the last made two hours back.
        const auto now = i == 0 ? noon : i == kBackups - 1 ? noon - hours{2} : noon - hours{1} + minutes{i};
        const Bytes bytes = i == 0 ? original : i == kBackups - 1 ? last : bytesOf("backup " + std::to_string(i));
        ASSERT_TRUE(writeBackup(files, target, status, bytes, now));
        pruneBackups(files, target);
    }
    const auto backups = *listBackups(path);
    ASSERT_EQ(backups.size(), kNewestBackupsKept + 1);
    EXPECT_TRUE(backups.front().original);
    EXPECT_EQ(test::readBytes(backups.front().path), original);
    EXPECT_EQ(test::readBytes(backups.back().path), last);
    EXPECT_EQ(test::readBytes(backups[1].path), bytesOf("backup " + std::to_string(kBackups - kNewestBackupsKept)));

    const auto restored = test::runSaveTool({"restore", path.string()});
    ASSERT_EQ(restored.status, 0) << restored.out;
    EXPECT_EQ(test::readBytes(path), last);
    EXPECT_EQ(test::readBytes(listBackups(path)->front().path), original);
}

// A write refused at the last step (the save held open by another program, say) leaves no
// backup behind, so that refused attempts never push the save's history out.
TEST(Backups, ARefusedWriteLeavesNoBackup)
{
    const fs::path path = test::fixture(test::valuesFixture(100, 300, 10), "save.sav");
    for (int gold = 1; gold <= 3; ++gold) {
        setGoldInARun(path, gold);
    }
    const auto paths = [&] {
        std::vector<fs::path> listed;
        const auto backups = listBackups(path);
        for (const Backup& backup : *backups) {
            listed.push_back(backup.path);
        }
        return listed;
    };
    const std::vector<fs::path> before = paths();
    for (int attempt = 0; attempt < 22; ++attempt) {
        test::ScriptedFileSystem files;
        // Held open: the replace is refused, and refused again after the retry.
        files.failAt(FileSystem::Call::Exchange, 1, std::errc::device_or_resource_busy);
        files.failAt(FileSystem::Call::Exchange, 2, std::errc::device_or_resource_busy);
        WriteRun run(files);
        const auto refused = applyEdit(
            load(path),
            [](SaveImage& image) {
                return writeOtherValues(image, MarkerIndex::build(image), {999, std::nullopt, std::nullopt});
            },
            Change::OtherValues, run);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.failure().kind, FailureKind::HeldByAnotherProgram);
    }
    EXPECT_EQ(paths(), before);
    EXPECT_EQ(load(path).summary.gold, 3);
}

}  // namespace
}  // namespace korvanth
