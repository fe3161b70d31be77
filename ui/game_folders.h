// The game folders the player chose with 选择游戏文件夹…, remembered across runs for the
// folder of the save they were chosen for, and the folder of the save opened last (in the
// user's settings, QSettings).
#pragma once

// std
#include <filesystem>
#include <optional>

namespace korvanth {

// The game folder chosen for saves in the folder of saveFile; nothing when none was.
[[nodiscard]] std::optional<std::filesystem::path> chosenGameFolder(const std::filesystem::path& saveFile);

// Remembers gameFolder for every save in the folder of saveFile.
void rememberGameFolder(const std::filesystem::path& saveFile, const std::filesystem::path& gameFolder);

// The folder of the save opened last, where the open dialog starts while no save is open;
// nothing before the first save is opened.
[[nodiscard]] std::optional<std::filesystem::path> lastSaveFolder();
void rememberSaveFolder(const std::filesystem::path& saveFile);

}  // namespace korvanth
