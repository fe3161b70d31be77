#include "edit/other_values.h"

#include <gtest/gtest.h>

#include "core/fixnum.h"
#include "disk/save_edit.h"
#include "load/load_save.h"
#include "support/fixtures.h"

namespace korvanth {
namespace {

using test::load;

using test::json;

// The bytes from a marker's value position on.
std::string hexAt(const LoadedSave& save, Marker marker, int length)
{
    return hexText(save.image.sliceAt(*save.markers.valuePos(marker), length));
}

LoadedSave write(const LoadedSave& save, const OtherValues& values)
{
    WriteRun run;
    auto written = applyEdit(
        save, [&](SaveImage& image) { return writeOtherValues(image, save.markers, values); }, Change::OtherValues,
        run);
    EXPECT_TRUE(written) << failureText(written.failure());
    return std::move(written->save);
}

TEST(OtherValuesWriter, WritesTheThreeByteFormOverEveryOldForm)
{
    struct Case {
        std::int64_t oldValue;
        std::int64_t newValue;
        const char* bytes;
    };
    const Case cases[] = {
        {0, 5, "03050000"},         // 00 grows by three bytes
        {5000, 0, "03000000"},      // 02 88 13 grows by one
        {100, 999999, "033F420F"},  // small form
        {255, 256, "03000100"},     // 01 FF
        {16777215, 16777215, "03FFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oldValue);
        const auto path = test::fixture(test::valuesFixture(c.oldValue, c.oldValue, 7));
        const auto before = test::copyFile(path, "before.sav");
        const auto written = write(load(path), {c.newValue, c.newValue, 90});
        EXPECT_EQ(hexAt(written, Marker::Gold, 4), c.bytes);
        EXPECT_EQ(hexAt(written, Marker::Expbook, 4), c.bytes);
        EXPECT_EQ(hexAt(written, Marker::JmSizeMax, 1), "5F");
        EXPECT_RUBY_SEES(before, path, (json{{"gold", c.newValue}, {"expbook", c.newValue}, {"jm_size_max", 90}}));
    }
}

TEST(OtherValuesWriter, ClampsToTheBoxBounds)
{
    const auto path = test::fixture("typical");
    const auto before = test::copyFile(path, "before.sav");
    write(load(path), {1000000, 16777216, 91});
    EXPECT_RUBY_SEES(before, path, (json{{"gold", 999999}, {"expbook", 16777215}, {"jm_size_max", 90}}));
    write(load(path), {-1, -1, -1});
    EXPECT_RUBY_SEES(before, path, (json{{"gold", 0}, {"expbook", 0}, {"jm_size_max", 0}}));
}

TEST(OtherValuesWriter, LeavesUnwritableValuesThatWereNotChangedAsTheyAre)
{
    // A negative gold or a training value beyond the three-byte form cannot be written
    // back; saving without changing them keeps them exactly.
    const auto path = test::fixture(test::valuesFixture(-70000, 1073741823, 200));
    const auto before = test::copyFile(path, "before.sav");
    const auto save = load(path);
    write(save, {save.summary.gold, save.summary.training, save.summary.talentLimit});
    EXPECT_EQ(test::readBytes(path), test::readBytes(before));
}

// Only a value that changes is written; the others keep their bytes, whatever their form.
TEST(OtherValuesWriter, WritesOnlyTheValuesThatChange)
{
    const auto path = test::fixture(test::valuesFixture(300, 70000, 10), "save.sav");
    const auto before = test::copyFile(path, "before.sav");
    const auto written = write(load(path), {300, 5, 10});
    EXPECT_EQ(hexAt(written, Marker::Gold, 3), "022C01");  // as Ruby wrote it
    EXPECT_EQ(hexAt(written, Marker::Expbook, 4), "03050000");
    EXPECT_RUBY_SEES(before, path, (json{{"expbook", 5}}));

    // Values equal to the save's change nothing: nothing is written.
    const Bytes now = test::readBytes(path);
    WriteRun run;
    const auto same = applyEdit(
        written,
        [](SaveImage& image) {
            return writeOtherValues(image, MarkerIndex::build(image), {300, 5, 10});
        },
        Change::OtherValues, run);
    ASSERT_TRUE(same);
    EXPECT_FALSE(same->written);
    EXPECT_EQ(test::readBytes(path), now);
}

// A value asked for that the save has no integer for is refused, naming it; one not
// asked for is simply not written.
TEST(OtherValuesWriter, RefusesAValueTheSaveHoldsNoIntegerFor)
{
    const auto path = test::fixture("no_gold");
    const auto before = test::copyFile(path, "before.sav");
    SaveImage image = load(path).image;
    const SaveImage original = image;
    const auto refused = writeOtherValues(image, MarkerIndex::build(image), {777, 1234, 3});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, FailureKind::ValueNotWritable);
    EXPECT_EQ(refused.failure().part, SavePart::Gold);
    EXPECT_EQ(image, original);

    write(load(path), {std::nullopt, 1234, 3});
    EXPECT_RUBY_SEES(before, path, (json{{"expbook", 1234}, {"jm_size_max", 3}}));
}

TEST(OtherValuesWriter, RefusesABodyCutOffByTheEndOfTheFile)
{
    SaveImage image(bytesOf("\x04\x08@expbooki\x06@goldi\x03\x3F"));
    const SaveImage original = image;
    const auto status = writeOtherValues(image, MarkerIndex::build(image), {5, 5, std::nullopt});
    EXPECT_FALSE(status);
    EXPECT_EQ(image, original);
}

// Gold, training value and talent limit are the party object's own: an earlier object
// holding instance variables of those names, or a text holding their bytes, is neither
// shown nor written.
TEST(OtherValuesWriter, ReadsAndWritesThePartysValuesNotTheirLookAlikes)
{
    struct Case {
        const char* fixture;
        std::int64_t talent;  // the party's talent limit
    };
    const Case cases[] = {
        {"lookalike_gold", 10},      // an actor's own @gold = 65535
        {"lookalike_values", 20},    // an actor's own @gold, @expbook and @jm_size_max
        {"lookalike_nickname", 20},  // an actor's nickname "@jm_size_maxiX"
        {"lookalike_texts", 10},     // texts holding "@goldi", "@expbooki" and "@jm_size_maxi" with bodies
        {"lookalike_rosters", 10},   // an actor's own @actors, @weapons, @gold and @items
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const auto path = test::fixture(c.fixture);
        const auto before = test::copyFile(path, "before.sav");
        const json ruby = test::rubyRead(path);
        const auto shown = test::runSaveTool({"show", path.string()});
        ASSERT_EQ(shown.status, 0) << shown.out;
        const json out = json::parse(shown.out);
        EXPECT_EQ(out["gold"], ruby["gold"]);
        EXPECT_EQ(out["training"], ruby["expbook"]);
        EXPECT_EQ(out["talentLimit"], c.talent);
        EXPECT_EQ(out["partyCount"], ruby["party"].size());
        EXPECT_EQ(out["weapons"].size(), ruby["weapons"].size());

        for (const auto& [key, changes] :
             {std::pair{"gold=123456", json{{"gold", 123456}}}, std::pair{"training=77", json{{"expbook", 77}}},
              std::pair{"talent=50", json{{"jm_size_max", 50}}}}) {
            SCOPED_TRACE(key);
            test::writeBytes(path, test::readBytes(before));
            const auto set = test::runSaveTool({"set", path.string(), key});
            ASSERT_EQ(set.status, 0) << set.out;
            EXPECT_RUBY_SEES(before, path, changes);
        }
    }
}

}  // namespace
}  // namespace korvanth
