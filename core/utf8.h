// UTF-8 for what a person reads. File names need not be UTF-8 (on Linux any bytes but '/'
// and NUL; on Windows UTF-16 that may hold a lone surrogate), and what the editor says
// about them must still be valid text: what cannot be read becomes U+FFFD.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/bytes.h"

namespace korvanth {

// Whether the bytes are valid UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
[[nodiscard]] bool isValidUtf8(ByteView bytes) noexcept;

// The text with every byte that starts no valid UTF-8 sequence replaced by U+FFFD ("\xEF\xBF\xBD");
// valid text unchanged.
[[nodiscard]] std::string validUtf8(std::string_view text);

// UTF-16 as UTF-8; a surrogate without its pair becomes U+FFFD.
[[nodiscard]] std::string utf8FromUtf16(std::u16string_view text);

// A path as valid UTF-8, for messages and the command's output; never throws.
[[nodiscard]] std::string utf8Of(const std::filesystem::path& path);

}  // namespace korvanth
