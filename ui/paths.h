// File names between Qt's strings and the save library's paths.
#pragma once

// Qt
#include <QString>

// std
#include <filesystem>

namespace korvanth {

[[nodiscard]] std::filesystem::path toPath(const QString& file);
[[nodiscard]] QString toQString(const std::filesystem::path& path);
// A path as the player reads it: with the separators of the running system.
[[nodiscard]] QString displayPath(const std::filesystem::path& path);

}  // namespace korvanth
