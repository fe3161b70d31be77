// File names between Qt's strings and the save library's paths.
#pragma once

// Qt
#include <QString>

// std
#include <filesystem>

namespace korvanth {

[[nodiscard]] std::filesystem::path toPath(const QString& file);
[[nodiscard]] QString toQString(const std::filesystem::path& path);

}  // namespace korvanth
