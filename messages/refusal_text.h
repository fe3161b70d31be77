// The player's text for a refused edit, the same in the window and on the command's stderr.
#pragma once

#include <string>

#include "write/edit_operations.h"

namespace korvanth {

// The texts the editor shows for a refused duplicate, as the game's players know them.
inline constexpr const char* kDuplicateGeneralMessage = "不能加入相同人物";
inline constexpr const char* kDuplicateSkillMessage = "不能加入相同技能";

[[nodiscard]] std::string refusalText(const Refusal& refusal);

}  // namespace korvanth
