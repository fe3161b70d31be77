#include "core/pattern_search.h"

#include <algorithm>
#include <cstring>
#include <functional>

#if !defined(_WIN32)
#include <string.h>  // memmem
#endif

namespace korvanth {

std::size_t findFirstIn(ByteView bytes, ByteView pattern) noexcept
{
    if (pattern.empty() || pattern.size() > bytes.size()) {
        return kNotFound;
    }
#if defined(_WIN32)
    // No memmem in the Windows C library.
    const auto hit =
        std::search(bytes.begin(), bytes.end(), std::boyer_moore_horspool_searcher(pattern.begin(), pattern.end()));
    return hit == bytes.end() ? kNotFound : static_cast<std::size_t>(hit - bytes.begin());
#else
    const void* hit = ::memmem(bytes.data(), bytes.size(), pattern.data(), pattern.size());
    return hit == nullptr ? kNotFound : static_cast<std::size_t>(static_cast<const Byte*>(hit) - bytes.data());
#endif
}

PatternSearch::PatternSearch(const std::vector<std::string_view>& patterns) : patterns_(patterns)
{
    std::array<std::uint32_t, kBuckets> counts{};
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
        const std::string_view p = patterns_[i];
        if (p.empty()) {
            continue;
        }
        const auto first = static_cast<Byte>(p[0]);
        starts_[first] = true;
        allHigh_ = allHigh_ && first >= 0x80;
        commonFirst_ = commonFirst_ == kNoCommonFirst || commonFirst_ == first ? first : kMixedFirst;
        if (p.size() == 1) {
            singleBytes_.push_back(static_cast<std::uint32_t>(i));
        } else {
            ++counts[bucketOf(first, static_cast<Byte>(p[1]))];
        }
    }
    if (commonFirst_ == kMixedFirst) {
        commonFirst_ = kNoCommonFirst;
    }
    for (std::size_t b = 0; b < kBuckets; ++b) {
        bucketAt_[b + 1] = bucketAt_[b] + counts[b];
    }
    byBucket_.resize(bucketAt_[kBuckets]);
    std::array<std::uint32_t, kBuckets> filled{};
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
        const std::string_view p = patterns_[i];
        if (p.size() < 2) {
            continue;
        }
        const std::size_t b = bucketOf(static_cast<Byte>(p[0]), static_cast<Byte>(p[1]));
        byBucket_[bucketAt_[b] + filled[b]++] = static_cast<std::uint32_t>(i);
    }
}

std::vector<std::vector<Pos>> PatternSearch::firstOccurrences(ByteView bytes, int limit) const
{
    std::vector<std::vector<Pos>> found(patterns_.size());
    std::size_t open = 0;  // patterns that may still be found
    for (const std::string_view p : patterns_) {
        open += p.empty() ? 0 : 1;
    }
    if (limit <= 0 || open == 0) {
        return found;
    }
    const auto hit = [&](std::uint32_t pattern, std::size_t at) {
        auto& positions = found[pattern];
        if (static_cast<int>(positions.size()) < limit) {
            positions.push_back(static_cast<Pos>(at) + 1);
            if (static_cast<int>(positions.size()) == limit) {
                --open;
            }
        }
    };

    const Byte* data = bytes.data();
    const std::size_t size = bytes.size();
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (std::size_t i = 0; i < size && open > 0; ++i) {
        if (commonFirst_ >= 0) {
            // Every pattern starts with the same byte: jump to the next one.
            const void* next = std::memchr(data + i, commonFirst_, size - i);
            if (next == nullptr) {
                break;
            }
            i = static_cast<std::size_t>(static_cast<const Byte*>(next) - data);
        } else if (allHigh_) {
            // Text and most of a dump's structure is ASCII: when every pattern starts with
            // a byte of 0x80 or more, eight such bytes at a time cannot start one.
            std::uint64_t word = 0;
            while (i + 8 <= size && (std::memcpy(&word, data + i, 8), (word & kHighBits) == 0)) {
                i += 8;
            }
            if (i >= size) {
                break;
            }
        }
        const Byte first = data[i];
        if (!starts_[first]) {
            continue;
        }
        for (const std::uint32_t k : singleBytes_) {
            if (static_cast<Byte>(patterns_[k][0]) == first) {
                hit(k, i);
            }
        }
        if (i + 1 == size) {
            continue;
        }
        const std::size_t b = bucketOf(first, data[i + 1]);
        for (std::uint32_t j = bucketAt_[b]; j < bucketAt_[b + 1]; ++j) {
            const std::string_view p = patterns_[byBucket_[j]];
            if (p.size() <= size - i && std::memcmp(p.data(), data + i, p.size()) == 0) {
                hit(byBucket_[j], i);
            }
        }
    }
    return found;
}

}  // namespace korvanth
