#include "core/save_image.h"
#include "core/marker_index.h"

#include <gtest/gtest.h>

namespace korvanth {
namespace {

SaveImage imageOf(std::string_view text)
{
    return SaveImage(bytesOf(text));
}

TEST(SaveImage, ReadsOutsideTheImageAsNothing)
{
    const SaveImage image(Bytes{0x04, 0x08, 0x5B});
    EXPECT_EQ(image.byteAt(1), 0x04);
    EXPECT_EQ(image.byteAt(3), 0x5B);
    for (const Pos outside : {0, -1, 4, 1000}) {
        EXPECT_EQ(image.byteAt(outside), 0) << outside;
        EXPECT_TRUE(image.sliceAt(outside, 2).empty()) << outside;
    }
    EXPECT_EQ(image.sliceAt(3, 3).size(), 1u);
    EXPECT_EQ(SaveImage().byteAt(1), 0);
}

TEST(SaveImage, FindsFirstOccurrenceFromStart)
{
    const SaveImage image = imageOf("ab@goldi..@goldi");
    EXPECT_EQ(image.findBytes(bytesOf("@goldi")), 3);
    EXPECT_EQ(image.findBytes(bytesOf("@goldi"), 4), 11);
    EXPECT_EQ(image.findBytes(bytesOf("@goldi"), 12), -1);
    EXPECT_EQ(image.findBytes(bytesOf("zz")), -1);
    EXPECT_EQ(image.findBytes(bytesOf("ab"), 0), -1);
}

TEST(SaveImage, SplicesGrowShrinkAndReplace)
{
    struct Case {
        Pos pos;
        int oldLength;
        std::string replacement;
        std::string expected;
    };
    const Case cases[] = {
        {3, 2, "XY", "abXYef"}, {3, 1, "XYZ", "abXYZdef"}, {3, 3, "X", "abXf"},
        {1, 0, "X", "Xabcdef"}, {7, 0, "X", "abcdefX"},    {1, 6, "", ""},
    };
    for (const auto& c : cases) {
        SaveImage image = imageOf("abcdef");
        image.splice(c.pos, c.oldLength, bytesOf(c.replacement));
        EXPECT_EQ(image, imageOf(c.expected)) << c.pos << " " << c.oldLength << " " << c.replacement;
    }
}

TEST(MarkerIndex, IndexesTheFirstOccurrenceOfEachMarker)
{
    // Markers match anywhere, also inside other data; "@actors2" and "@actors[" are distinct.
    const SaveImage image = imageOf("x@actors2[\x05@actors[\x06i\x07@goldi\x06@goldi\x07");
    const auto index = MarkerIndex::build(image);
    EXPECT_EQ(index[Marker::Actors2], 2);
    EXPECT_EQ(index[Marker::Actors], 12);
    EXPECT_EQ(index[Marker::Gold], 23);
    EXPECT_EQ(index.valuePos(Marker::Gold), 29);
    EXPECT_EQ(index[Marker::Weapons], std::nullopt);
    EXPECT_EQ(index.valuePos(Marker::Weapons), std::nullopt);
    EXPECT_FALSE(index.none());
    EXPECT_TRUE(MarkerIndex::build(imageOf("nothing here")).none());
    EXPECT_TRUE(MarkerIndex::build(SaveImage()).none());
}

}  // namespace
}  // namespace korvanth
