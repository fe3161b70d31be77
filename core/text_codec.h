// Conversion of GBK (code page 936) text, the encoding of the game's own tables, to the
// UTF-8 the save stores its strings in.
#pragma once

#include <optional>
#include <string_view>

#include "core/bytes.h"

namespace korvanth {

// The UTF-8 bytes of a GBK text followed by one zero byte (刘备: C1 F5 B1 B8 gives
// E5 88 98 E5 A4 87 00). nullopt when the text is not valid GBK.
[[nodiscard]] std::optional<Bytes> ansiToUtf8(std::string_view gbk);

}  // namespace korvanth
