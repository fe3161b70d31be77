// The game folders the player chose with 选择游戏文件夹…, remembered across runs for the
// folder of the save they were chosen for, and the folder of the last save opened, where the
// next file dialog starts (in the user's settings, QSettings: the registry on Windows).
#pragma once

// std
#include <filesystem>
#include <optional>

namespace korvanth {

// The game folder chosen for saves in the folder of saveFile; nothing when none was.
[[nodiscard]] std::optional<std::filesystem::path> chosenGameFolder(const std::filesystem::path& saveFile);

// Remembers gameFolder for every save in the folder of saveFile.
void rememberGameFolder(const std::filesystem::path& saveFile, const std::filesystem::path& gameFolder);

// The folder of the last save opened; nothing before the first.
[[nodiscard]] std::optional<std::filesystem::path> lastSaveFolder();

// Remembers the folder of saveFile as that of the last save opened.
void rememberSaveFolder(const std::filesystem::path& saveFile);

}  // namespace korvanth
