#include "core/save_image.h"
#include "core/marker_index.h"

#include <gtest/gtest.h>

namespace korvanth {
namespace {

using namespace std::string_literals;

SaveImage imageOf(std::string_view text)
{
    return SaveImage(bytesOf(text));
}

TEST(SaveImage, ReadsOutsideTheImageAsNothing)
{
    const SaveImage image(Bytes{0x04, 0x08, 0x5B});
    EXPECT_EQ(image.byteAt(0), 0x04);
    EXPECT_EQ(image.byteAt(2), 0x5B);
    for (const Pos outside : {-1, -2, 3, 999}) {
        EXPECT_EQ(image.byteAt(outside), 0) << outside;
        EXPECT_TRUE(image.sliceAt(outside, 2).empty()) << outside;
    }
    EXPECT_EQ(image.sliceAt(2, 3).size(), 1u);
    EXPECT_EQ(SaveImage().byteAt(0), 0);
}

TEST(SaveImage, FindsFirstOccurrenceFromStart)
{
    const SaveImage image = imageOf("ab@goldi..@goldi");
    EXPECT_EQ(image.findBytes(bytesOf("@goldi")), 2);
    EXPECT_EQ(image.findBytes(bytesOf("@goldi"), 3), 10);
    EXPECT_EQ(image.findBytes(bytesOf("@goldi"), 11), std::nullopt);
    EXPECT_EQ(image.findBytes(bytesOf("zz")), std::nullopt);
    EXPECT_EQ(image.findBytes(bytesOf("ab"), -1), std::nullopt);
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
        {2, 2, "XY", "abXYef"}, {2, 1, "XYZ", "abXYZdef"}, {2, 3, "X", "abXf"},
        {0, 0, "X", "Xabcdef"}, {6, 0, "X", "abcdefX"},    {0, 6, "", ""},
    };
    for (const auto& c : cases) {
        SaveImage image = imageOf("abcdef");
        image.splice(c.pos, c.oldLength, bytesOf(c.replacement));
        EXPECT_EQ(image, imageOf(c.expected)) << c.pos << " " << c.oldLength << " " << c.replacement;
    }
}

// A symbol defined in a dump (text shorter than 123 bytes).
std::string symbol(std::string_view text)
{
    return ":" + std::string(1, static_cast<char>(text.size() + 5)) + std::string(text);
}

TEST(MarkerIndex, TakesThePartyObjectsInstanceVariablesNotTheirLookAlikes)
{
    // [actor, party]: the actor has its own @gold (65535) and defines the symbol, so the
    // party's @gold is a link (;\x06) to it; a text before both holds "@goldi" and a body.
    const std::string actor = "o" + symbol("Game_Actor") + "\x06" + symbol("@gold") + "i\x02\xFF\xFF";
    const std::string party = "o" + symbol("Game_Party") + "\x07;\x06i\x0A" + symbol("@actors") + "[\x06i\x07";
    const std::string text = "\"\x0C@goldi\x06";
    const SaveImage image = imageOf("\x04\x08[\x08" + text + actor + party);
    const auto index = MarkerIndex::build(image);
    ASSERT_TRUE(index.party());
    const Pos goldLink = image.findBytes(bytesOf(";\x06i\x0A")).value();
    EXPECT_EQ(index[Marker::Gold], goldLink);
    EXPECT_EQ(index.valuePos(Marker::Gold), goldLink + 3);
    EXPECT_EQ(index.valueEnd(Marker::Gold), goldLink + 4);
    EXPECT_EQ(index.valuePos(Marker::Actors), image.findBytes(bytesOf("[\x06i\x07")).value() + 1);
    EXPECT_EQ(index[Marker::Weapons], std::nullopt);
    EXPECT_EQ(index.valuePos(Marker::Weapons), std::nullopt);
    EXPECT_FALSE(index.none());

    // Two objects holding as many of the party's names: no party object, never a guess.
    const std::string first = "o" + symbol("Game_Party") + "\x07" + symbol("@gold") + "i\x0A" + symbol("@actors") + "[";
    const std::string second = "o;"s + '\0' + "\x07;\x06i\x0B;\x07[";
    const auto twice = MarkerIndex::build(imageOf("\x04\x08[\x07" + first + '\0' + second + '\0'));
    EXPECT_FALSE(twice.party());
    EXPECT_EQ(twice.valuePos(Marker::Gold), std::nullopt);

    // Bytes that only look like the names give no value; with none of the names, no save.
    const auto lookAlike = MarkerIndex::build(imageOf("\x04\x08" + text));
    EXPECT_FALSE(lookAlike.party());
    EXPECT_EQ(lookAlike.valuePos(Marker::Gold), std::nullopt);
    EXPECT_TRUE(MarkerIndex::build(imageOf("\x04\x08\"\x0Cnothing")).none());
    EXPECT_TRUE(MarkerIndex::build(SaveImage()).none());
}

}  // namespace
}  // namespace korvanth
