// The path every change takes to the disk: checked, backed up, written whole or not at all.
#include "disk/save_edit.h"

#include <gtest/gtest.h>

#include "core/fixnum.h"
#include "disk/backups.h"
#include "edit/other_values.h"
#include "support/fixtures.h"
#include "support/hostile_files.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;
using test::json;
using test::load;

TEST(SaveEdit, RefusesAChangeThatWouldBreakTheSave)
{
    const auto path = test::fixture("typical");
    const Bytes original = test::readBytes(path);
    const auto save = load(path);
    // A splice one byte off: the first member's type byte doubled, Ruby could not load it.
    WriteRun run;
    // The change itself reports success, so the refusal has to come from applyEdit's own check of
    // the resulting image.
    const auto broken = applyEdit(
        save,
        [&](SaveImage& image) {
            // The value position is the array's count byte, so one further on is the first
            // member's type byte. With another 69 inserted there, the old 69 is read as the number
            // 100 (105 - 5) and the member's value byte as the next type.
            image.splice(*save.markers.valuePos(Marker::Actors) + 1, 0, Bytes{typeByte(MarshalType::Fixnum)});
            return success();
        },
        Change::Party, run);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.failure().kind, FailureKind::WouldBreakSave);
    EXPECT_EQ(broken.failure().change, Change::Party);
    EXPECT_NE(failureText(broken.failure()).find("队伍"), std::string::npos) << failureText(broken.failure());
    EXPECT_EQ(test::readBytes(path), original);
    // A refused change must not leave a backup folder behind either.
    EXPECT_FALSE(fs::exists(backupFolderFor(path)));
}

// An unchanged image is a success, not a failure: a caller has to look at `written` to learn
// whether the disk was touched.
TEST(SaveEdit, WritesNothingWhenTheChangeChangesNothing)
{
    const auto path = test::fixture("typical");
    WriteRun run;
    const auto applied = applyEdit(
        load(path), [](SaveImage&) { return success(); }, Change::None, run);
    ASSERT_TRUE(applied) << failureText(applied.failure());
    EXPECT_FALSE(applied->written);
    EXPECT_FALSE(applied->backup);
    EXPECT_FALSE(fs::exists(backupFolderFor(path)));
}

TEST(SaveEdit, NeverOverwritesASaveChangedOnDiskSinceItWasLoaded)
{
    const auto path = test::fixture(test::valuesFixture(100, 300, 10));
    const auto save = load(path);
    const auto newer = test::fixture(test::valuesFixture(200, 300, 10));
    // The copy falls between load and write, so `save` still holds the older image, and writing it
    // would throw away the newer state.
    fs::copy_file(newer, path, fs::copy_options::overwrite_existing);  // the game saved into the slot
    const Bytes onDisk = test::readBytes(path);

    const auto written = test::writeGold(save, 999);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.failure().saveChangedOnDisk());
    EXPECT_EQ(test::readBytes(path), onDisk);
}

TEST(SaveEdit, FailuresLeaveTheDiskAsItWas)
{
    for (const auto& meanwhile : test::kMeanwhiles) {
        SCOPED_TRACE(meanwhile.what);
        const auto path = test::fixture("typical", "slot.sav");
        const auto save = load(path);
        // Happens after the load but before the snapshots below, so that they show what the failed
        // write did and not what the case itself changed.
        meanwhile.happen(path);
        const auto before = test::namesIn(path.parent_path());
        const Bytes bytes = test::contentOf(path);

        const auto written = test::writeGold(save, 7);
        ASSERT_FALSE(written);
        EXPECT_NE(failureText(written.failure()).find(meanwhile.says), std::string::npos)
            << failureText(written.failure());
        EXPECT_NE(failureText(written.failure()).find("slot.sav"), std::string::npos) << failureText(written.failure());
        // A backup folder or a half-written file left beside the save would show up here.
        EXPECT_EQ(test::namesIn(path.parent_path()), before);
        EXPECT_EQ(test::contentOf(path), bytes);
    }
}

}  // namespace
}  // namespace korvanth
