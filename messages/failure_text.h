// The player's texts for what went wrong, made once for both front ends: the window shows
// them in its message box and status line, the headless command prints them on stderr.
// Below the front ends nothing writes sentences; failures and refusals carry their kind
// and facts (core/result.h, edit/edit_operations.h) and are turned into words here.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/result.h"
#include "load/game_data.h"

namespace korvanth {

// A file's name as the player sees it in a message: “slot1.sav”.
[[nodiscard]] std::string displayName(const std::filesystem::path& path);

// The system's reason for a failed file operation, in Chinese.
[[nodiscard]] std::string systemErrorText(const std::error_code& error);

// What the player asked for, as the messages name it: “队伍”.
[[nodiscard]] std::string changeName(Change change);

// The part of a save a message names: 金钱, 队伍 ...
[[nodiscard]] std::string partName(SavePart part);

// The whole message for a failure: what failed, why, and that the save was left alone
// where that is so. For a warning after a write (Failure::afterWrite()), that the change
// was written and what is not known of it.
[[nodiscard]] std::string failureText(const Failure& failure);

// Why a save just opened cannot be saved (checkSaveWritable's failure: read-only, hard
// linked, not writable by the user): it can be looked at, not saved.
[[nodiscard]] std::string unwritableSaveText(const Failure& failure);

// Why the names compiled into the program are in use instead of the game's: no game data
// was found ("未找到游戏数据：使用内置名称表"), or the failure's text when what was found
// could not be read.
[[nodiscard]] std::string builtInNamesText(const Failure& reason);

// A file of the game's database whose names could not be read: what is wrong with it, and
// that its names (the skills', say) are the built-in ones; the rest are the game's.
[[nodiscard]] std::string builtInFileText(const GameFileProblem& problem);

// An equipment slot: 兵器 盾牌 头盔 盔甲 饰品 (0..4).
[[nodiscard]] std::string slotName(std::size_t slot);

// An attribute of a general by its place in GeneralValues::attributes: 武 技 智 防 速 攻.
[[nodiscard]] std::string attributeName(std::size_t attribute);

// An entry of the game's database left out, once per entry: the file and the id.
[[nodiscard]] std::string leftOutEntryText(const LeftOutEntry& entry);

// Why a value of the save cannot be changed: the save holds no integer for it. For the
// tooltip of the value's disabled box.
[[nodiscard]] std::string unwritableValueText(SavePart part);

// After a save of the generals: those whose records could not be read whole were not written.
[[nodiscard]] std::string notWrittenText(const std::vector<std::string>& generals);

}  // namespace korvanth
