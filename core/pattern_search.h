// The byte search over a whole save image: one pattern, with the C library's memmem.
#pragma once

#include <cstddef>

#include "core/bytes.h"

namespace korvanth {

// The 0-based offset of the first occurrence of pattern in bytes, or npos. An empty
// pattern is found nowhere.
[[nodiscard]] std::size_t findFirstIn(ByteView bytes, ByteView pattern) noexcept;
inline constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

}  // namespace korvanth
