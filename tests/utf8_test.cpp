// Text for a person from names that need not be UTF-8: valid text passes unchanged, what
// cannot be read becomes U+FFFD, one for each byte or lone surrogate.
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace korvanth {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8, BytesThatStartNoCharacterBecomeTheReplacementCharacter)
{
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"slot1.sav", "slot1.sav"},
        {"关羽\xF0\xA0\xAE\xB7", "关羽\xF0\xA0\xAE\xB7"},     // up to four bytes a character
        {"bad\xFF.sav", "bad" + kFffd + ".sav"},              // Latin-1's ÿ
        {"\xB9\xD8\xD3\xF0", kFffd + kFffd + kFffd + kFffd},  // 关羽 in GBK
        {"\xE5\x85", kFffd + kFffd},                          // cut short
        {"\xE5\x85\xB3\xE5", "关" + kFffd},                   // cut short at the end
        {"\xC0\xAF", kFffd + kFffd},                          // overlong '/'
        {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // a surrogate
        {"a\x85z", "a" + kFffd + "z"},                        // a continuation byte alone
    };
    for (const auto& c : cases) {
        const std::string text = validUtf8(c.bytes);
        EXPECT_EQ(text, c.text) << c.bytes;
        EXPECT_TRUE(isValidUtf8(ByteView(reinterpret_cast<const Byte*>(text.data()), text.size())));
    }
}

TEST(Utf8, Utf16WithLoneSurrogatesBecomesValidUtf8)
{
    const struct {
        std::u16string utf16;
        std::string text;
    } cases[] = {
        {u"", ""},
        {u"slot1.sav", "slot1.sav"},
        {u"存档\U00020BB7", "存档\xF0\xA0\xAE\xB7"},  // a pair of surrogates is one character
        {std::u16string{u'a', char16_t(0xD800), u'b'}, "a" + kFffd + "b"},
        {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, kFffd + kFffd},  // in the wrong order
        {std::u16string{u'x', char16_t(0xD83D)}, "x" + kFffd},                // cut short at the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8FromUtf16(c.utf16), c.text);
    }
}

}  // namespace
}  // namespace korvanth
