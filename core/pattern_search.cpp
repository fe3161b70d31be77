#include "core/pattern_search.h"

#include <algorithm>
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

}  // namespace korvanth
