// The byte search over a whole save image: one pattern, with the C library's memmem.
#pragma once

#include <cstddef>
#include <optional>

#include "core/bytes.h"

namespace korvanth {

// The 0-based offset of the first occurrence of pattern in bytes, if any. An empty
// pattern is found nowhere.
[[nodiscard]] std::optional<std::size_t> findFirstIn(ByteView bytes, ByteView pattern) noexcept;

}  // namespace korvanth
