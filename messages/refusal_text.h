// The player's text for a refused edit, the same in the window and on the command's stderr.
#pragma once

#include <string>

#include "edit/edit_operations.h"
#include "edit/limits.h"

namespace korvanth {

// The texts the editor shows for a refused duplicate, as the game's players know them.
inline constexpr const char* kDuplicateGeneralMessage = "不能加入相同人物";
inline constexpr const char* kDuplicateSkillMessage = "不能加入相同技能";

[[nodiscard]] std::string refusalText(const Refusal& refusal);

// A value given outside the range the editor keeps it in (the command refuses it; the
// window's boxes bring it into range instead): what, the range and what was given.
[[nodiscard]] std::string outOfRangeText(const std::string& what, const std::string& given, Bounds bounds);

}  // namespace korvanth
