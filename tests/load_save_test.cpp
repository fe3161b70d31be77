#include "load/load_save.h"

#include <gtest/gtest.h>

#include <random>

#include "support/fixtures.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;

TEST(LoadSave, RefusesFilesThatAreNotSavesWithAMessageNamingThem)
{
    const fs::path folder = test::testFolder();
    const fs::path empty = folder / "empty.sav";
    test::writeBytes(empty, {});
    const fs::path random = folder / "random.sav";
    Bytes noise(4096);
    std::mt19937 rng(7);
    for (auto& b : noise)
        b = static_cast<Byte>(rng());
    test::writeBytes(random, noise);
    const fs::path foreign = folder / "foreign.sav";
    ASSERT_EQ(test::runCommand(std::string(KORVANTH_RUBY) +
                               " -e 'File.binwrite(ARGV[0], Marshal.dump({a: [1, \"x\"]}))' '" + foreign.string() + "'")
                  .status,
              0);
    const fs::path subfolder = folder / "folder.sav";
    fs::create_directory(subfolder);

    const struct {
        fs::path path;
        const char* says;
    } cases[] = {
        {empty, "空"},         {random, "不是本游戏的存档"},         {foreign, "不是本游戏的存档"},
        {subfolder, "文件夹"}, {folder / "missing.sav", "无法读取"},
    };
    for (const auto& c : cases) {
        const auto save = loadSave(c.path);
        ASSERT_FALSE(save) << c.path;
        EXPECT_NE(failureText(save.failure()).find(c.path.filename().string()), std::string::npos)
            << failureText(save.failure());
        EXPECT_NE(failureText(save.failure()).find(c.says), std::string::npos) << failureText(save.failure());
    }
}

TEST(LoadSave, AcceptsASaveCutShortAfterItsMarkers)
{
    // A truncated save still opens; what lies past the end is shown empty.
    const auto path = test::makeSave({});
    const Bytes whole = test::readBytes(path);
    const auto full = loadSave(path);
    ASSERT_TRUE(full);
    const Pos gold = *full->markers[Marker::Gold];
    test::writeBytes(path, ByteView(whole).first(static_cast<std::size_t>(gold) + 6));
    const auto cut = loadSave(path);
    ASSERT_TRUE(cut) << failureText(cut.failure());
    EXPECT_EQ(cut->summary.gold, std::nullopt);
}

}  // namespace
}  // namespace korvanth
