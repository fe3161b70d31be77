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

TEST(LoadSave, AcceptsASaveCutShortInsideItsPartyAndSaysHowItIsDamaged)
{
    // A truncated save whose party was reached still opens; what lies past the end is shown
    // empty, and the save says it is cut short, at its last byte.
    const auto path = test::fixture("typical");
    const Bytes whole = test::readBytes(path);
    const auto full = loadSave(path);
    ASSERT_TRUE(full);
    const Pos office = *full->markers[Marker::Actors2];
    test::writeBytes(path, ByteView(whole).first(static_cast<std::size_t>(office) + 7));
    const auto cut = loadSave(path);
    ASSERT_TRUE(cut) << failureText(cut.failure());
    EXPECT_EQ(cut->summary.gold, full->summary.gold);
    EXPECT_EQ(cut->rosters.office, std::nullopt);
    ASSERT_FALSE(cut->loadable);
    EXPECT_EQ(cut->loadable.failure().damage, Damage::CutShort);
    EXPECT_EQ(cut->loadable.failure().position, office + 6);

    // Cut where not even the party's instance variables could begin: refused as damaged.
    const Pos gold = *full->markers[Marker::Gold];
    test::writeBytes(path, ByteView(whole).first(static_cast<std::size_t>(gold) + 7));
    const auto refused = loadSave(path);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, FailureKind::SaveBroken);
    EXPECT_EQ(refused.failure().damage, Damage::CutShort);
}

}  // namespace
}  // namespace korvanth
