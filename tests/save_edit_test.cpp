// The path every change takes to the disk: checked, backed up, written whole or not at all.
#include "write/save_edit.h"

#include <gtest/gtest.h>

#include "core/fixnum.h"
#include "support/fixtures.h"
#include "write/backups.h"
#include "write/other_values.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;

LoadedSave load(const fs::path& path)
{
    auto save = loadSave(path);
    EXPECT_TRUE(save) << failureText(save.failure());
    return std::move(save).value();
}

ImageChange setGold(std::int64_t gold)
{
    return [gold](SaveImage& image) { return writeOtherValues(image, {gold, std::nullopt, std::nullopt}); };
}

TEST(SaveEdit, RefusesAChangeThatWouldBreakTheSave)
{
    const auto path = test::makeSave({});
    const Bytes original = test::readBytes(path);
    const auto save = load(path);
    // A splice one byte off: the first member's type byte doubled, Ruby could not load it.
    const auto broken = applyEdit(
        save,
        [&](SaveImage& image) {
            image.splice(*save.markers.valuePos(Marker::Actors) + 1, 0, Bytes{typeByte(MarshalType::Fixnum)});
            return success();
        },
        Change::Party);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.failure().kind, FailureKind::WouldBreakSave);
    EXPECT_EQ(broken.failure().change, Change::Party);
    EXPECT_NE(failureText(broken.failure()).find("队伍"), std::string::npos) << failureText(broken.failure());
    EXPECT_EQ(test::readBytes(path), original);
    EXPECT_FALSE(fs::exists(backupFolderFor(path)));
}

TEST(SaveEdit, NeverOverwritesASaveChangedOnDiskSinceItWasLoaded)
{
    const auto path = test::makeSave({{"gold", 100}});
    const auto save = load(path);
    const auto newer = test::makeSave({{"gold", 200}}, "newer.sav");
    fs::copy_file(newer, path, fs::copy_options::overwrite_existing);  // the game saved into the slot
    const Bytes onDisk = test::readBytes(path);

    const auto written = applyEdit(save, setGold(999));
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.failure().saveChangedOnDisk());
    EXPECT_EQ(test::readBytes(path), onDisk);
}

TEST(SaveEdit, FailuresLeaveTheDiskAsItWas)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> meanwhile;
    };
    const Case cases[] = {
        {"the save was deleted", [](const fs::path& save) { fs::remove(save); }},
        {"the backup cannot be written",
         [](const fs::path& save) { test::writeBytes(backupFolderFor(save), bytesOf("a file, not a folder")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = test::makeSave({});
        const auto save = load(path);
        c.meanwhile(path);
        std::vector<fs::path> entries;
        for (const auto& e : fs::directory_iterator(path.parent_path()))
            entries.push_back(e.path());
        const Bytes bytes = fs::exists(path) ? test::readBytes(path) : Bytes{};

        EXPECT_FALSE(applyEdit(save, setGold(7)));
        std::vector<fs::path> after;
        for (const auto& e : fs::directory_iterator(path.parent_path()))
            after.push_back(e.path());
        std::sort(entries.begin(), entries.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, entries);
        EXPECT_EQ(fs::exists(path) ? test::readBytes(path) : Bytes{}, bytes);
    }
}

}  // namespace
}  // namespace korvanth
