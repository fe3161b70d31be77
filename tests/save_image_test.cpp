/*
 * Checks how a save's bytes are held, searched and spliced, how bytes become readable text, and
 * how the party's values are located in a Ruby Marshal dump. The dumps for the locating tests are
 * put together by hand: symbol() and object() build the parts, and contents() wraps them in the
 * header and the outer Hash. MarkerIndex then gives the positions of the values, while
 * readSaveStructure also tells why no party was found or where the file is damaged. The helpers
 * number nothing, so the symbol and object links in the test strings have to be counted by hand.
 */
#include "core/save_image.h"
#include "core/marker_index.h"

#include <gtest/gtest.h>

namespace korvanth {
namespace {

using namespace std::string_literals;

// A bare literal passed here ends at its first zero byte; bytes that may hold zeros have to come
// as a std::string or a view with its length.
SaveImage imageOf(std::string_view text)
{
    return SaveImage(bytesOf(text));
}

// A byte outside reads as 0, just like a real zero byte, so a caller who must tell the two apart
// has to check the position.
TEST(SaveImage, ReadsOutsideTheImageAsNothing)
{
    const SaveImage image(Bytes{0x04, 0x08, 0x5B});
    EXPECT_EQ(image.byteAt(0), 0x04);
    EXPECT_EQ(image.byteAt(2), 0x5B);
    // With three bytes, 3 is the first position past the end.
    for (const Pos outside : {-1, -2, 3, 999}) {
        EXPECT_EQ(image.byteAt(outside), 0) << outside;
        EXPECT_TRUE(image.sliceAt(outside, 2).empty()) << outside;
    }
    // A slice that starts inside but runs over the end is cut: from position 2 of 3, one byte is
    // left.
    EXPECT_EQ(image.sliceAt(2, 3).size(), 1u);
    EXPECT_EQ(SaveImage().byteAt(0), 0);
}

TEST(SaveImage, FindsFirstOccurrenceFromStart)
{
    // The names begin at 2 and 10, so a search from 3 skips the first and one from 11 finds
    // neither.
    const SaveImage image = imageOf("ab@goldi..@goldi");
    EXPECT_EQ(image.findBytes(bytesOf("@goldi")), 2);
    EXPECT_EQ(image.findBytes(bytesOf("@goldi"), 3), 10);
    EXPECT_EQ(image.findBytes(bytesOf("@goldi"), 11), std::nullopt);
    EXPECT_EQ(image.findBytes(bytesOf("zz")), std::nullopt);
    // A negative start is not taken as 0: "ab" stands at the very beginning and is still not
    // found.
    EXPECT_EQ(image.findBytes(bytesOf("ab"), -1), std::nullopt);
}

// The position may equal the size, which appends ({6, 0, "X"}), and a length of 0 removes nothing.
// Replacing all six bytes by nothing leaves an empty image.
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

TEST(Bytes, EscapedTextIsOneLineAPersonCanRead)
{
    // The second entry gives its length, 7, because a view of the bare literal would end after
    // three bytes, at the zero.
    const struct {
        std::string_view bytes;
        const char* text;
    } cases[] = {
        {"Game_Party 刘备", "Game_Party 刘备"},
        {std::string_view("a\nb\0c\x01\x7F", 7), "a\\x0Ab\\x00c\\x01\\x7F"},
        {"back\\slash", "back\\\\slash"},
        {"\xE5\x88", "\\xE5\\x88"},                    // a character cut short
        {"\xC0\xAF", "\\xC0\\xAF"},                    // an overlong form
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
        {"\xC2\x85|\xE2\x80\xA8", "\\u0085|\\u2028"},  // line breaks beyond ASCII
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapedText(c.bytes), c.text) << c.text;
    }
}

// A symbol defined in a dump (text shorter than 123 bytes).
std::string symbol(std::string_view text)
{
    // Marshal stores a small positive length as itself plus 5: "party" has 5 bytes and gets 0A.
    // From 123 on a length byte would have to come first, hence the limit.
    return ":" + std::string(1, static_cast<char>(text.size() + 5)) + std::string(text);
}

// An object of class `name` whose instance variables are `ivars` (each a name and a value,
// fewer than 123).
std::string object(std::string_view name, int count, std::string_view ivars)
{
    // The count is not derived from the variables and has to match them. The class name is a
    // symbol too and takes the next symbol number, which matters when counting links.
    return "o" + symbol(name) + std::string(1, static_cast<char>(count + 5)) + std::string(ivars);
}

// A dump of a Hash of `pairs` key-value pairs.
std::string contents(int pairs, std::string_view body)
{
    // 04 08 is the Marshal version that starts a dump. As in object(), the number of pairs has to
    // match the body.
    return "\x04\x08{" + std::string(1, static_cast<char>(pairs + 5)) + std::string(body);
}

// A plain search for the names would stop at the wrong places: the text holds "@goldi" and the
// actor has a @gold of its own.
TEST(MarkerIndex, TakesTheObjectTheContentsNameAsTheParty)
{
    // {text: "@goldi\x06", actor: Game_Actor(@gold 65535), party: Game_Party(@gold 10, @actors [2])}:
    // the actor defines :@gold (symbol 3), so the party's @gold is a link to it (;\x08).
    const std::string text = "\"\x0C@goldi\x06";
    const std::string actor = object("Game_Actor", 1, symbol("@gold") + "i\x02\xFF\xFF");
    const std::string party = object("Game_Party", 2, ";\x08i\x0A" + symbol("@actors") + "[\x06i\x07");
    const SaveImage image =
        imageOf(contents(3, symbol("text") + text + symbol("actor") + actor + symbol("party") + party));
    const auto index = MarkerIndex::build(image);
    ASSERT_TRUE(index.party());
    // The marker is the position of the name, here a link of two bytes. The value follows the type
    // byte, hence + 3, and is one byte long, hence the end at + 4.
    const Pos goldLink = image.findBytes(bytesOf(";\x08i\x0A")).value();
    EXPECT_EQ(index[Marker::Gold], goldLink);
    EXPECT_EQ(index.valuePos(Marker::Gold), goldLink + 3);
    EXPECT_EQ(index.valueEnd(Marker::Gold), goldLink + 4);
    // For an array the value position is that of its count byte, right after the bracket.
    EXPECT_EQ(index.valuePos(Marker::Actors), image.findBytes(bytesOf("[\x06i\x07")).value() + 1);
    EXPECT_EQ(index[Marker::Weapons], std::nullopt);
    EXPECT_EQ(index.valuePos(Marker::Weapons), std::nullopt);
    EXPECT_EQ(unreadReason(index, "@weapons", MarshalType::Hash), Unread::NotFound);

    // Objects alike, the party the second: the one :party names, never a tie.
    const std::string first = object("Game_Party", 1, symbol("@gold") + "i\x0A");
    // The symbols are a (0), Game_Party (1) and @gold (2), so the second object's ;\x07 is @gold.
    // The gold bytes 0A and 0B differ to show which object was taken.
    const SaveImage alike =
        imageOf(contents(2, symbol("a") + first + symbol("party") + object("Game_Party", 1, ";\x07i\x0B")));
    const auto second = MarkerIndex::build(alike);
    ASSERT_TRUE(second.party());
    EXPECT_EQ(alike.byteAt(*second.valuePos(Marker::Gold)), 0x0B);
}

TEST(MarkerIndex, FollowsAnObjectLinkFromTheContentsToTheParty)
{
    // {parties: [Game_Party(@gold 10), Game_Party(@gold 11)], party: @3}: object 0 is the Hash,
    // 1 the Array, 2 and 3 the parties.
    const std::string parties = "[\x07" + object("Game_Party", 1, symbol("@gold") + "i\x0A") +
                                object("Game_Party", 1, ";\x07i\x0B");  // :@gold is symbol 2
    const SaveImage image = imageOf(contents(2, symbol("parties") + parties + symbol("party") + "@\x08"));
    const auto index = MarkerIndex::build(image);
    ASSERT_TRUE(index.party());
    // The position is that of the object itself, not of the link. The trailing ";" makes the
    // search match only the second party, whose @gold is a link; the first one defines the symbol
    // with ":".
    EXPECT_EQ(index.party()->at, image.findBytes(bytesOf("o:\x0FGame_Party\x06;")).value());
    EXPECT_EQ(image.byteAt(*index.valuePos(Marker::Gold)), 0x0B);

    // A link to an object holding none of the party's names: the party, with nothing found.
    const auto bare = MarkerIndex::build(imageOf(
        contents(2, symbol("thing") + object("Game_Thing", 1, symbol("@x") + "i\x06") + symbol("party") + "@\x06")));
    // The object is taken as the party although its class is Game_Thing: being named by :party is
    // enough.
    ASSERT_TRUE(bare.party());
    EXPECT_EQ(bare[Marker::Gold], std::nullopt);
    EXPECT_EQ(unreadReason(bare, "@gold", MarshalType::Fixnum), Unread::NotFound);
}

// The three answers are independent. A dump without a party can load perfectly well, and a
// contents Hash cut short before any :party still counts as this game's, whereas a complete one
// without that key does not.
TEST(MarkerIndex, WithoutAPartyObjectSaysWhy)
{
    const struct {
        const char* what;
        std::string bytes;
        PartyEntry entry;
        bool ofThisGame;
        bool loadable;
    } cases[] = {
        {"a number under :party", contents(1, symbol("party") + "i\x0A"), PartyEntry::NotAnObject, true, true},
        {"a link to a String under :party", contents(2, symbol("s") + "\"\x06x" + symbol("party") + "@\x06"),
         PartyEntry::NotAnObject, true, true},
        {"no :party key", contents(1, symbol("system") + "i\x0A"), PartyEntry::None, false, true},
        {"no Hash", "\x04\x08[\x06i\x0A", PartyEntry::None, false, true},
        {"a text holding the names only", "\x04\x08\"\x0C@goldi\x06", PartyEntry::None, false, true},
        {"a contents Hash cut short", contents(3, symbol("system") + "i"), PartyEntry::None, true, false},
        {"random bytes", "\x01\x02\x03", PartyEntry::None, false, false},
        {"nothing", "", PartyEntry::None, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SaveStructure structure = readSaveStructure(bytesOf(c.bytes));
        EXPECT_FALSE(structure.party);
        EXPECT_TRUE(MarkerIndex::of(structure).none());
        EXPECT_EQ(structure.partyEntry, c.entry);
        EXPECT_EQ(structure.ofThisGame, c.ofThisGame);
        EXPECT_EQ(structure.loadable.ok(), c.loadable);
    }
}

TEST(MarkerIndex, SaysHowADamagedSaveIsDamagedInsideTheFile)
{
    // The undamaged dump is 34 bytes long and ends in the type byte and value of @gold. The cases
    // below damage it, except the last, whose position 12 is the class symbol right after the "o"
    // at 11.
    const std::string whole = contents(1, symbol("party") + object("Game_Party", 1, symbol("@gold") + "i\x0A"));
    // Cut by one byte, the file ends at size - 2, the type byte left without its value. Stray
    // bytes are reported at `size`, the first of them. 04 08 starts a new last dump, so the party
    // before it no longer counts, while 04 09 is only trailing bytes.
    const auto size = static_cast<std::int64_t>(whole.size());
    const struct {
        const char* what;
        std::string bytes;
        Damage damage;
        std::int64_t position;
        bool party;
    } cases[] = {
        {"cut by one byte", whole.substr(0, whole.size() - 1), Damage::CutShort, size - 2, true},
        {"two stray bytes", whole + "ab", Damage::TrailingBytes, size, true},
        {"the start of another dump", whole + "\x04\x08", Damage::CutShort, size + 1, false},
        {"a byte after a 04", whole + "\x04\x09", Damage::TrailingBytes, size, true},
        {"a class name no constant", contents(1, symbol("party") + object("Game\nParty", 0, "")), Damage::Structure, 12,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SaveStructure structure = readSaveStructure(bytesOf(c.bytes));
        // Has to end the test here if the dump loads, because failure() is read below.
        ASSERT_FALSE(structure.loadable);
        EXPECT_TRUE(structure.ofThisGame);
        EXPECT_EQ(structure.party.has_value(), c.party);
        const Failure& failure = structure.loadable.failure();
        EXPECT_EQ(failure.damage, c.damage);
        EXPECT_EQ(failure.position, c.position);
        // The position names a byte the file really has, also when the damage is that bytes are
        // missing.
        EXPECT_LT(failure.position.value(), static_cast<std::int64_t>(c.bytes.size()));
    }
}

}  // namespace
}  // namespace korvanth
