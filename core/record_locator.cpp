#include "core/record_locator.h"

#include <algorithm>
#include <limits>

#include "core/fixnum.h"
#include "core/pattern_search.h"

namespace korvanth {

namespace {

// 1-based position of the first occurrence of pattern in bytes, or -1.
Pos findFirst(ByteView bytes, ByteView pattern)
{
    const std::size_t hit = findFirstIn(bytes, pattern);
    return hit == kNotFound ? -1 : static_cast<Pos>(hit) + 1;
}

ByteView after(ByteView bytes, Pos pos)
{
    return bytes.subspan(static_cast<std::size_t>(pos));
}

// No general's name is longer; longer patterns are not looked for as whole strings.
constexpr std::size_t kMaxNameLength = 1u << 16;

bool isOneByteFixnum(Byte b)
{
    return !(b >= 0x01 && b <= 0x04) && !(b >= 0xFC);
}

// Window of the image from pos on, up to length bytes (clipped at both ends).
ByteView window(const SaveImage& image, Pos from, int length)
{
    const Pos start = std::max(from, 1);
    return image.sliceAt(start, length - (start - from));
}

}  // namespace

Pos nthOccurrence(ByteView bytes, ByteView pattern, int n)
{
    Pos total = 0;
    ByteView rest = bytes;
    for (int i = 0; i < n; ++i) {
        const Pos p = findFirst(rest, pattern);
        if (p == -1) {
            return -1;
        }
        total += p;
        rest = after(rest, p);
    }
    return total;
}

Pos findAnchored(ByteView bytes, ByteView step, int n, const AnchorTest& accepts)
{
    Pos total = nthOccurrence(bytes, step, n);
    if (total == -1) {
        return -1;
    }
    for (int tries = 0; tries < kLinksTried; ++tries) {
        if (accepts(bytes, total)) {
            return total;
        }
        const Pos p = findFirst(after(bytes, total), step);
        if (p == -1) {
            return -1;
        }
        total += p;
    }
    return -1;
}

Pos findAnchored(ByteView bytes, ByteView step, int n, int distance, ByteView test)
{
    return findAnchored(bytes, step, n,
                        [&](ByteView all, Pos at) { return findFirst(after(all, at), test) == distance; });
}

Pos findSkillListLink(ByteView body)
{
    static constexpr Byte kLink[] = {typeByte(MarshalType::SymbolLink)};
    const RecordLink& skills = recordLink(RecordField::SkillList);
    return findAnchored(body, kLink, skills.firstLink, [&skills](ByteView all, Pos at) {
        const ByteView link = after(all, at - 1);  // link[0] is the 3B
        const auto countAt = static_cast<std::size_t>(skills.valueOffset);
        if (link.size() <= countAt || link[static_cast<std::size_t>(skills.anchorDistance)] != skills.anchor) {
            return false;
        }
        const auto count = decodeFixnum(link.subspan(countAt));
        const std::size_t first = countAt + static_cast<std::size_t>(count ? count->length : 0);
        return count && link.size() >= first + 2 && link[first] == typeByte(MarshalType::Fixnum) &&
               link[first + 1] == kFirstSkillBody;
    });
}

std::optional<Pos> findParameterArray(const SaveImage& image, Pos namePos)
{
    const Pos headStart = std::max(namePos - kHeadLength, 1);
    const ByteView head = image.sliceAt(headStart, namePos - headStart);
    for (std::size_t i = 0; i + kParameterArrayLength <= head.size(); ++i) {
        if (head[i] != typeByte(MarshalType::Array) || head[i + 1] != kParameterCountByte) {
            continue;
        }
        bool eightSmallIntegers = true;
        for (std::size_t k = 0; k < kParameterCount && eightSmallIntegers; ++k) {
            eightSmallIntegers =
                head[i + 2 + 2 * k] == typeByte(MarshalType::Fixnum) && isOneByteFixnum(head[i + 3 + 2 * k]);
        }
        if (eightSmallIntegers) {
            return headStart + static_cast<Pos>(i);
        }
    }
    return std::nullopt;
}

bool isGeneralRecordAt(const SaveImage& image, Pos namePos)
{
    return findParameterArray(image, namePos) && findSkillListLink(window(image, namePos, kProbeLength)) != -1;
}

bool isWholeStringAt(const SaveImage& image, Pos namePos, std::size_t nameLength)
{
    if (nameLength == 0 || nameLength > kMaxNameLength) {
        return false;
    }
    const Bytes length = encodeFixnum(static_cast<std::int64_t>(nameLength));
    const Pos typePos = namePos - 1 - static_cast<Pos>(length.size());
    if (typePos < 1 || image.byteAt(typePos) != typeByte(MarshalType::String)) {
        return false;
    }
    const ByteView before = image.sliceAt(typePos + 1, static_cast<int>(length.size()));
    return std::ranges::equal(before, length);
}

std::vector<Pos> findGeneralRecords(const SaveImage& image, std::string_view utf8Name)
{
    std::vector<Pos> records;
    const ByteView name(reinterpret_cast<const Byte*>(utf8Name.data()), utf8Name.size());
    const ByteView all = image.bytes();
    Pos occurrence = 0;  // each search starts one byte after the previous occurrence began
    for (Pos p = findFirst(all, name); p != -1; p = findFirst(after(all, occurrence), name)) {
        occurrence += p;
        if (isWholeStringAt(image, occurrence, utf8Name.size()) && isGeneralRecordAt(image, occurrence)) {
            records.push_back(occurrence);
        }
    }
    return records;
}

std::vector<std::vector<Pos>> findGeneralRecords(const SaveImage& image, const PatternSearch& names, Pos from)
{
    if (from < 1 || from > image.size()) {
        return std::vector<std::vector<Pos>>(names.size());
    }
    const auto skipped = static_cast<std::size_t>(from - 1);
    auto records = names.firstOccurrences(ByteView(image.bytes()).subspan(skipped), std::numeric_limits<int>::max());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t length = names.pattern(i).size();
        for (Pos& p : records[i]) {
            p += static_cast<Pos>(skipped);
        }
        std::erase_if(records[i],
                      [&](Pos p) { return !isWholeStringAt(image, p, length) || !isGeneralRecordAt(image, p); });
    }
    return records;
}

}  // namespace korvanth
