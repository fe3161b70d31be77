/*
 * Finds the first place a byte pattern occurs and returns its offset, using memchr for one byte,
 * otherwise a Horspool search on Windows and memmem elsewhere.
 */
#include "core/pattern_search.h"

#include <algorithm>
#include <cstring>
#include <functional>

#if !defined(_WIN32)
#include <string.h>  // memmem
#endif

namespace korvanth {

std::optional<std::size_t> findFirstIn(ByteView bytes, ByteView pattern) noexcept
{
    // An empty pattern counts as not found, though std::search and memmem would match it at offset
    // 0. Past this check, bytes holds at least one byte.
    if (pattern.empty() || pattern.size() > bytes.size()) {
        return std::nullopt;
    }
    if (pattern.size() == 1) {  // the record reader's symbol links: memchr is several times faster
        const void* hit = std::memchr(bytes.data(), pattern[0], bytes.size());
        if (hit == nullptr) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(static_cast<const Byte*>(hit) - bytes.data());
    }
#if defined(_WIN32)
    // No memmem in the Windows C library.
    const auto hit =
        std::search(bytes.begin(), bytes.end(), std::boyer_moore_horspool_searcher(pattern.begin(), pattern.end()));
    if (hit == bytes.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(hit - bytes.begin());
#else
    const void* hit = ::memmem(bytes.data(), bytes.size(), pattern.data(), pattern.size());
    if (hit == nullptr) {
        return std::nullopt;
    }
    // A void pointer allows no arithmetic, hence the cast: 07 08 in 05 07 08 07 08 gives 1.
    return static_cast<std::size_t>(static_cast<const Byte*>(hit) - bytes.data());
#endif
}

}  // namespace korvanth
