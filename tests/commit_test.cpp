// Replacing a save's file: the new bytes whole, the save's permissions kept, nothing
// left beside it; or a failure naming the save, with the disk as it was.
#include "disk/commit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/fixtures.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;

TEST(Commit, ReplacesTheFileAndKeepsItsPermissions)
{
    const fs::path folder = test::testFolder();
    const fs::path save = folder / "slot1.sav";
    const Bytes old = bytesOf("old content that is longer");
    test::writeBytes(save, old);
    ::chmod(save.c_str(), 0640);

    WriteRun run;
    const auto replaced = replaceSave({.path = save, .expected = old, .bytes = bytesOf("new")}, run);
    ASSERT_TRUE(replaced) << failureText(replaced.failure());
    EXPECT_EQ(replaced->target, fs::canonical(save));
    EXPECT_EQ(test::readBytes(save), bytesOf("new"));
    struct stat info {};
    ::stat(save.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // No temporary file left behind; the backup folder beside the save.
    EXPECT_EQ(test::namesIn(folder), (std::vector<std::string>{"slot1.sav", "slot1.sav.backups"}));
}

TEST(Commit, FailsWithAReasonAndLeavesTheDiskAsItWas)
{
    const fs::path folder = test::testFolder();
    fs::create_directory(folder / "folder.sav");
    const struct {
        fs::path path;
        FailureKind kind;
    } cases[] = {
        {folder / "deleted.sav", FailureKind::CannotRead},        // the save vanished after it was opened
        {folder / "folder.sav", FailureKind::NotAFile},           // not a file
        {folder / "gone" / "slot.sav", FailureKind::CannotRead},  // its folder vanished
    };
    for (const auto& c : cases) {
        WriteRun run;
        const auto replaced = replaceSave({.path = c.path, .expected = bytesOf("old"), .bytes = bytesOf("new")}, run);
        ASSERT_FALSE(replaced) << c.path;
        EXPECT_EQ(replaced.failure().kind, c.kind) << c.path;
        EXPECT_NE(failureText(replaced.failure()).find(c.path.filename().string()), std::string::npos);
    }
    EXPECT_EQ(test::namesIn(folder), std::vector<std::string>{"folder.sav"});
    EXPECT_TRUE(fs::is_empty(folder / "folder.sav"));
}

}  // namespace
}  // namespace korvanth
