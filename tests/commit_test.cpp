#include "write/commit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/fixtures.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> entries(const fs::path& folder)
{
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Commit, ReplacesTheFileAndKeepsItsPermissions)
{
    const fs::path folder = test::testFolder();
    const fs::path save = folder / "slot1.sav";
    test::writeBytes(save, bytesOf("old content that is longer"));
    ::chmod(save.c_str(), 0640);

    ASSERT_TRUE(commitSaveImage(save, SaveImage(bytesOf("new"))));
    EXPECT_EQ(test::readBytes(save), bytesOf("new"));
    struct stat info {};
    ::stat(save.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(folder), std::vector<fs::path>{"slot1.sav"});  // no temporary file left behind
}

TEST(Commit, FailsWithAReasonAndLeavesTheDiskAsItWas)
{
    const fs::path folder = test::testFolder();
    fs::create_directory(folder / "folder.sav");
    const fs::path cases[] = {
        folder / "deleted.sav",        // the save vanished after it was opened
        folder / "folder.sav",         // not a file
        folder / "gone" / "slot.sav",  // its folder vanished
    };
    for (const auto& path : cases) {
        const auto status = commitSaveImage(path, SaveImage(bytesOf("new")));
        ASSERT_FALSE(status) << path;
        EXPECT_NE(failureText(status.failure()).find(path.filename().string()), std::string::npos);
        EXPECT_NE(failureText(status.failure()).find("存档保持原样"), std::string::npos);
    }
    EXPECT_EQ(entries(folder), std::vector<fs::path>{"folder.sav"});
    EXPECT_TRUE(fs::is_empty(folder / "folder.sav"));
}

}  // namespace
}  // namespace korvanth
