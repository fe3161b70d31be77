#include "load/load_save.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/hostile_files.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;

TEST(LoadSave, RefusesFilesThatAreNotSavesWithAMessageNamingThem)
{
    for (const auto& kind : test::kNotASaves) {
        SCOPED_TRACE(kind.what);
        const fs::path path = test::makeNotASave(kind);
        const auto save = loadSave(path);
        ASSERT_FALSE(save) << path;
        const std::string text = failureText(save.failure());
        EXPECT_NE(text.find(path.filename().string()), std::string::npos) << text;
        EXPECT_NE(text.find(kind.says), std::string::npos) << text;
    }
}

TEST(LoadSave, AcceptsASaveCutShortAfterItsMarkers)
{
    // A truncated save still opens; what lies past the end is shown empty.
    const auto path = test::fixture("typical");
    const Bytes whole = test::readBytes(path);
    const auto full = loadSave(path);
    ASSERT_TRUE(full);
    const Pos gold = *full->markers[Marker::Gold];
    test::writeBytes(path, ByteView(whole).first(static_cast<std::size_t>(gold) + 7));
    const auto cut = loadSave(path);
    ASSERT_TRUE(cut) << failureText(cut.failure());
    EXPECT_EQ(cut->summary.gold, std::nullopt);
}

}  // namespace
}  // namespace korvanth
