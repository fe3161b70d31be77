/*
 * Turns raw bytes into readable text, as plain hexadecimal or as one escaped line. For the escaped
 * line, a strict UTF-8 decoder looks at each byte beyond ASCII, and the length it returns decides
 * whether a whole character is consumed or a single byte escaped. Malformed input is therefore no
 * error, it just comes out as escapes.
 */
#include "core/bytes.h"

namespace korvanth {

std::string hexText(ByteView bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const Byte b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text;
}

namespace {

// The code point and length of the valid UTF-8 sequence beyond ASCII at the start of text;
// a length of 0 when there is none.
struct Utf8Char {
    std::uint32_t code = 0;
    std::size_t length = 0;
};

// Reads text[0] unchecked, so text must not be empty.
Utf8Char utf8CharAt(std::string_view text) noexcept
{
    const auto lead = static_cast<Byte>(text[0]);
    Utf8Char c;
    // C0 and C1 could only begin overlong forms, so leaving them out here spares two-byte
    // sequences the overlong test below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        c = {lead & 0x1Fu, 2};
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        c = {lead & 0x0Fu, 3};
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        c = {lead & 0x07u, 4};
    } else {
        return {};
    }
    if (text.size() < c.length) {
        return {};
    }
    for (std::size_t i = 1; i < c.length; ++i) {
        const auto next = static_cast<Byte>(text[i]);
        if ((next & 0xC0u) != 0x80u) {
            return {};
        }
        // Each continuation byte adds six bits: E2 80 A8 goes 0x2, 0x80, 0x2028.
        c.code = (c.code << 6) | (next & 0x3Fu);
    }
    // The lead byte alone does not rule these out: F4 90 80 80 decodes to 0x110000.
    const bool overlong = (c.length == 3 && c.code < 0x800) || (c.length == 4 && c.code < 0x10000);
    const bool surrogate = c.code >= 0xD800 && c.code <= 0xDFFF;
    return overlong || surrogate || c.code > 0x10FFFF ? Utf8Char{} : c;
}

bool isInvisible(std::uint32_t code) noexcept
{
    return (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

std::string hexDigits(std::uint32_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    // Filled from the right, so leading zeros stay: 0x85 in four digits is 0085.
    for (int i = digits - 1; i >= 0; --i, value >>= 4) {
        text[static_cast<std::size_t>(i)] = kDigits[value & 0x0Fu];
    }
    return text;
}

}  // namespace

std::string escapedText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<Byte>(bytes[i]);
        if (b == '\\') {
            // Doubled so that a backslash in the input cannot be mistaken for the start of an
            // escape.
            text += "\\\\";
            ++i;
        } else if (b >= 0x20 && b < 0x7F) {
            text.push_back(static_cast<char>(b));
            ++i;
        } else if (const Utf8Char c = b >= 0x80 ? utf8CharAt(bytes.substr(i)) : Utf8Char{}; c.length > 0) {
            // Four digits are enough, as no code isInvisible accepts exceeds 0x2029.
            text += isInvisible(c.code) ? "\\u" + hexDigits(c.code, 4) : std::string(bytes.substr(i, c.length));
            i += c.length;
        } else {
            text += "\\x" + hexDigits(b, 2);
            // Steps over one byte only, so a character right after a broken sequence survives: E4
            // 41 becomes \xE4A.
            ++i;
        }
    }
    return text;
}

}  // namespace korvanth
