/*
 * Decides what counts as valid UTF-8 and turns file names and UTF-16 text into it. The check and
 * the repair both step through their input with sequenceAt, so they agree on what is valid; UTF-16
 * goes out through appendCodePoint once its surrogates are paired or replaced. A path takes the
 * UTF-16 way on Windows and the byte repair elsewhere. No state is kept between calls.
 */
#include "core/utf8.h"

#include <cstdint>

namespace korvanth {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 sequence that starts at bytes[at], or 0 when none does.
std::size_t sequenceAt(ByteView bytes, std::size_t at) noexcept
{
    // The lead byte is read unchecked, so at must be below bytes.size().
    const Byte lead = bytes[at];
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;  // the smallest code point of this length: below it the form is overlong
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1Fu;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0Fu;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    // The subtraction cannot wrap, as at is below the size. Without this test a sequence cut off
    // by the end would be read past it.
    if (bytes.size() - at < length) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const Byte next = bytes[at + k];
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    // C0 80 decodes to 0, below 0x80, so it is overlong; ED A0 80 gives 0xD800, a surrogate; F4 90
    // 80 80 gives 0x110000, past the last code point.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

ByteView bytesOfText(std::string_view text) noexcept
{
    return {reinterpret_cast<const Byte*>(text.data()), text.size()};
}

// Does not check code: the caller must pass no surrogate and nothing above 0x10FFFF.
void appendCodePoint(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) noexcept
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) noexcept
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

bool isValidUtf8(ByteView bytes) noexcept
{
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = sequenceAt(bytes, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string validUtf8(std::string_view text)
{
    const ByteView bytes = bytesOfText(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = sequenceAt(bytes, i);
        if (length == 0) {
            out += kReplacement;
            // Gives up one byte only, so that a valid sequence right after it is still found: E5
            // 88 41 becomes U+FFFD twice, then A.
            ++i;
        } else {
            out += text.substr(i, length);
            i += length;
        }
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view text)
{
    constexpr std::uint32_t kReplacementCode = 0xFFFD;
    std::string out;
    // Enough for any input: a single unit needs at most three bytes, and a pair needs four for its
    // two units.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i then
            // skips the low half, which would otherwise count as a lone surrogate.
            appendCodePoint(out, 0x10000 + ((std::uint32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendCodePoint(out, kReplacementCode);
        } else {
            appendCodePoint(out, unit);
        }
    }
    return out;
}

std::string utf8Of(const std::filesystem::path& path)
{
#if defined(_WIN32)
    // The system's names are UTF-16 (wchar_t is 16 bits wide there).
    const std::wstring& name = path.native();
    return utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(name.data()), name.size()));
#else
    return validUtf8(path.native());
#endif
}

}  // namespace korvanth
