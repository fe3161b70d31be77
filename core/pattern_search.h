// Byte searches over a whole save image: one pattern (the C library's memmem), or many
// patterns in one pass over the bytes (every general's name, the markers).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/bytes.h"

namespace korvanth {

// The 0-based offset of the first occurrence of pattern in bytes, or npos. An empty
// pattern is found nowhere.
[[nodiscard]] std::size_t findFirstIn(ByteView bytes, ByteView pattern) noexcept;
inline constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// Many patterns, searched for together. A pass looks at each byte once and, where a
// pattern's first two bytes match, compares that pattern; it costs about as much as
// one search for one pattern, however many patterns there are.
class PatternSearch {
public:
    // Empty patterns are never found.
    explicit PatternSearch(const std::vector<std::string_view>& patterns);

    [[nodiscard]] std::size_t size() const noexcept { return patterns_.size(); }
    [[nodiscard]] std::string_view pattern(std::size_t i) const noexcept { return patterns_[i]; }

    // For each pattern (in the order given), the 1-based positions of its first `limit`
    // occurrences in bytes, in order. Occurrences may overlap, as when each search
    // starts one byte after the previous occurrence began.
    [[nodiscard]] std::vector<std::vector<Pos>> firstOccurrences(ByteView bytes, int limit) const;

private:
    static constexpr std::size_t kBuckets = 1u << 12;
    [[nodiscard]] static std::size_t bucketOf(Byte first, Byte second) noexcept
    {
        return ((std::size_t{first} << 6) ^ second) & (kBuckets - 1);
    }

    std::vector<std::string_view> patterns_;
    std::array<bool, 256> starts_{};                      // some pattern starts with this byte
    std::array<std::uint32_t, kBuckets + 1> bucketAt_{};  // where each bucket's patterns begin in byBucket_
    std::vector<std::uint32_t> byBucket_;                 // pattern indices of two bytes or more, by bucket
    std::vector<std::uint32_t> singleBytes_;              // pattern indices of one byte
    bool allHigh_ = true;                                 // every pattern starts with a byte of 0x80 or more
    static constexpr int kNoCommonFirst = -1;
    static constexpr int kMixedFirst = -2;
    int commonFirst_ = kNoCommonFirst;  // the first byte every pattern starts with, or kNoCommonFirst
};

}  // namespace korvanth
