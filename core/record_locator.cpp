#include "core/record_locator.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#include "core/fixnum.h"
#include "core/pattern_search.h"

namespace korvanth {

namespace {

// The position in bytes of the first occurrence of pattern at or after start, if any.
std::optional<Pos> findFrom(ByteView bytes, Pos start, ByteView pattern)
{
    if (start < 0 || static_cast<std::size_t>(start) > bytes.size()) {
        return std::nullopt;
    }
    const auto hit = findFirstIn(bytes.subspan(static_cast<std::size_t>(start)), pattern);
    if (!hit) {
        return std::nullopt;
    }
    return start + static_cast<Pos>(*hit);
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
    const Pos start = std::max(from, 0);
    return image.sliceAt(start, length - (start - from));
}

// The names a string is looked up among: their texts in an open-addressing table, each with
// the indexes of the names that have it (a name given twice has two).
class NameTable {
public:
    explicit NameTable(std::span<const std::string> names)
    {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!names[i].empty() && names[i].size() <= kMaxNameLength) {
                order.push_back(i);
                shortest_ = std::min(shortest_, names[i].size());
                longest_ = std::max(longest_, names[i].size());
            }
        }
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
        std::size_t capacity = 16;
        while (capacity < 2 * order.size()) {
            capacity *= 2;
        }
        slots_.resize(capacity);
        for (std::size_t k = 0; k < order.size(); ++k) {
            const std::string_view text = names[order[k]];
            if (k == 0 || text != names[order[k - 1]]) {
                Slot& slot = emptySlotFor(text);
                slot.text = text;
                slot.first = static_cast<std::uint32_t>(indexes_.size());
            }
            indexes_.push_back(order[k]);
            ++slotOf(text)->count;
            const auto first = static_cast<Byte>(text[0]);
            firstBytes_[first / 64] |= std::uint64_t{1} << (first % 64);
        }
    }

    [[nodiscard]] bool empty() const noexcept { return indexes_.empty(); }
    // Whether some name begins with byte b: most strings are told apart by their first byte.
    [[nodiscard]] bool mayBegin(Byte b) const noexcept { return (firstBytes_[b / 64] >> (b % 64)) & 1U; }
    [[nodiscard]] std::size_t shortest() const noexcept { return shortest_; }
    [[nodiscard]] std::size_t longest() const noexcept { return longest_; }

    // The indexes of the names that are text; none when no name is.
    [[nodiscard]] std::span<const std::size_t> find(std::string_view text) const noexcept
    {
        const Slot* slot = slotOf(text);
        if (slot == nullptr) {
            return {};
        }
        return std::span<const std::size_t>(indexes_).subspan(slot->first, slot->count);
    }

private:
    struct Slot {
        std::string_view text;
        std::uint32_t first = 0;
        std::uint32_t count = 0;  // 0: an empty slot
    };

    // FNV-1a: names are a few bytes long.
    static std::size_t hash(std::string_view text) noexcept
    {
        std::uint64_t h = 14695981039346656037ULL;
        for (const char c : text) {
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
        return static_cast<std::size_t>(h ^ (h >> 32));
    }

    [[nodiscard]] const Slot* slotOf(std::string_view text) const noexcept
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash(text) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.count == 0 && slot.text.data() == nullptr) {
                return nullptr;
            }
            if (slot.text == text) {
                return &slot;
            }
        }
    }

    Slot* slotOf(std::string_view text) noexcept { return const_cast<Slot*>(std::as_const(*this).slotOf(text)); }

    Slot& emptySlotFor(std::string_view text) noexcept
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash(text) & mask;
        while (slots_[i].text.data() != nullptr) {
            i = (i + 1) & mask;
        }
        return slots_[i];
    }

    std::array<std::uint64_t, 4> firstBytes_{};  // the first bytes of the names, as 256 bits
    std::vector<Slot> slots_;                    // a power of two, at most half full
    std::vector<std::size_t> indexes_;
    std::size_t shortest_ = kMaxNameLength;
    std::size_t longest_ = 0;
};

}  // namespace

std::optional<Pos> nthOccurrence(ByteView bytes, ByteView pattern, int n)
{
    std::optional<Pos> found;
    for (int i = 0; i < n; ++i) {
        // Each search starts one byte after the previous occurrence began.
        found = findFrom(bytes, found ? *found + 1 : 0, pattern);
        if (!found) {
            return std::nullopt;
        }
    }
    return found;
}

std::optional<Pos> findAnchored(ByteView bytes, ByteView step, int n, const AnchorTest& accepts)
{
    auto at = nthOccurrence(bytes, step, n);
    for (int tries = 0; at && tries < kLinksTried; ++tries) {
        if (accepts(bytes, *at)) {
            return at;
        }
        at = findFrom(bytes, *at + 1, step);
    }
    return std::nullopt;
}

std::optional<Pos> findAnchored(ByteView bytes, ByteView step, int n, int distance, ByteView test)
{
    return findAnchored(bytes, step, n, [&](ByteView all, Pos at) {
        const auto next = findFrom(all, at + 1, test);
        return next && *next - at == distance;
    });
}

SymbolLinks::SymbolLinks(ByteView window) : window_(window)
{
    const Byte* data = window.data();
    const std::size_t size = window.size();
    for (std::size_t i = 0; i < size; ++i) {
        const void* link = std::memchr(data + i, typeByte(MarshalType::SymbolLink), size - i);
        if (link == nullptr) {
            break;
        }
        i = static_cast<std::size_t>(static_cast<const Byte*>(link) - data);
        at_.push_back(static_cast<Pos>(i));
    }
}

std::optional<Pos> SymbolLinks::findAnchored(int n, const AnchorTest& accepts) const
{
    if (n < 1) {
        return std::nullopt;  // there is no 0th link
    }
    const auto first = static_cast<std::size_t>(n - 1);
    const std::size_t end = std::min(at_.size(), first + static_cast<std::size_t>(kLinksTried));
    for (std::size_t k = first; k < end; ++k) {
        if (accepts(window_, at_[k])) {
            return at_[k];
        }
    }
    return std::nullopt;
}

std::optional<Pos> SymbolLinks::findAnchored(int n, int distance, Byte test) const
{
    return findAnchored(n, [&](ByteView all, Pos at) {
        // The first `test` byte after the link stands distance bytes after it.
        const auto from = static_cast<std::size_t>(at) + 1;
        const auto target = static_cast<std::size_t>(at) + static_cast<std::size_t>(distance);
        if (distance < 1 || target >= all.size() || all[target] != test) {
            return false;
        }
        return std::find(all.begin() + static_cast<std::ptrdiff_t>(from),
                         all.begin() + static_cast<std::ptrdiff_t>(target),
                         test) == all.begin() + static_cast<std::ptrdiff_t>(target);
    });
}

std::optional<Pos> findSkillListLink(ByteView body)
{
    return findSkillListLink(SymbolLinks(body));
}

std::optional<Pos> findSkillListLink(const SymbolLinks& links)
{
    const RecordLink& skills = recordLink(RecordField::SkillList);
    return links.findAnchored(skills.firstLink, [&skills](ByteView all, Pos at) {
        const ByteView link = all.subspan(static_cast<std::size_t>(at));  // link[0] is the 3B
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
    const Pos headStart = std::max(namePos - kHeadLength, 0);
    const ByteView head = image.sliceAt(headStart, namePos - headStart);
    constexpr auto kLength = static_cast<std::size_t>(kParameterArrayLength);
    if (head.size() < kLength) {
        return std::nullopt;
    }
    const std::size_t last = head.size() - kLength;  // where the last whole array could begin
    for (std::size_t i = 0; i <= last; ++i) {
        // From one Array type byte to the next: most heads hold none.
        const void* array = std::memchr(head.data() + i, typeByte(MarshalType::Array), last + 1 - i);
        if (array == nullptr) {
            break;
        }
        i = static_cast<std::size_t>(static_cast<const Byte*>(array) - head.data());
        if (head[i + 1] != kParameterCountByte) {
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
    return findParameterArray(image, namePos) && findSkillListLink(window(image, namePos, kProbeLength)).has_value();
}

bool isWholeStringAt(const SaveImage& image, Pos namePos, std::size_t nameLength)
{
    if (nameLength == 0 || nameLength > kMaxNameLength) {
        return false;
    }
    const Bytes length = encodeFixnum(static_cast<std::int64_t>(nameLength));
    const Pos typePos = namePos - 1 - static_cast<Pos>(length.size());
    if (typePos < 0 || image.byteAt(typePos) != typeByte(MarshalType::String)) {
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
    // Each search starts one byte after the previous occurrence began.
    for (auto at = findFrom(all, 0, name); at; at = findFrom(all, *at + 1, name)) {
        if (isWholeStringAt(image, *at, utf8Name.size()) && isGeneralRecordAt(image, *at)) {
            records.push_back(*at);
        }
    }
    return records;
}

std::vector<std::vector<Pos>> findGeneralRecords(const SaveImage& image, std::span<const std::string> names, Pos from)
{
    std::vector<std::vector<Pos>> records(names.size());
    const NameTable table(names);
    if (table.empty() || from < 0 || from >= image.size()) {
        return records;
    }
    const std::size_t shortest = table.shortest();
    const std::size_t longest = table.longest();
    const ByteView all = image.bytes();
    const Byte* data = all.data();
    const std::size_t size = all.size();
    const auto first = static_cast<std::size_t>(from);  // no name begins before it
    // A name can only be a whole string after its type byte and length: jump from one
    // String type byte to the next (from the farthest before `first` such a pair can begin)
    // and look the string's bytes up among the names of its length.
    constexpr std::size_t kLongestLength = 5;  // bytes of a length's body
    std::size_t i = first > kLongestLength ? first - kLongestLength - 1 : 0;
    while (i < size) {
        const void* hit = std::memchr(data + i, typeByte(MarshalType::String), size - i);
        if (hit == nullptr) {
            break;
        }
        const auto at = static_cast<std::size_t>(static_cast<const Byte*>(hit) - data);
        i = at + 1;  // strings can stand inside other strings' bytes: every type byte is tried
        const auto length = decodeFixnum(all.subspan(at + 1));
        if (!length || length->value < static_cast<std::int64_t>(shortest) ||
            length->value > static_cast<std::int64_t>(longest)) {
            continue;
        }
        const std::size_t start = at + 1 + static_cast<std::size_t>(length->length);
        const auto nameLength = static_cast<std::size_t>(length->value);
        if (start < first || nameLength > size - start || !table.mayBegin(data[start])) {
            continue;
        }
        const auto found = table.find(std::string_view(reinterpret_cast<const char*>(data + start), nameLength));
        if (found.empty() || fixnumBodyLength(length->value) != length->length) {
            continue;  // no name, or a length in a longer form than Ruby writes
        }
        const auto namePos = static_cast<Pos>(start);
        if (!isGeneralRecordAt(image, namePos)) {
            continue;
        }
        for (const std::size_t name : found) {
            records[name].push_back(namePos);
        }
    }
    return records;
}

}  // namespace korvanth
