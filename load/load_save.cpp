#include "load/load_save.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace korvanth {

std::string displayName(const std::filesystem::path& path)
{
    return "“" + path.filename().string() + "”";
}

namespace {

Failure cannotRead(const std::filesystem::path& path, const std::string& reason)
{
    return Failure{"无法读取存档" + displayName(path) + "：" + reason};
}

}  // namespace

Result<Bytes> readSaveFile(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) {
        return cannotRead(path, ec.message());
    }
    if (std::filesystem::is_directory(status)) {
        return cannotRead(path, "这是一个文件夹，不是存档文件。");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return cannotRead(path, std::strerror(errno));
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxSaveFileSize) {
        return cannotRead(path, "文件太大，不是本游戏的存档。");
    }
    Bytes bytes;
    bytes.reserve(ec ? 0 : size);
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > kMaxSaveFileSize) {
            return cannotRead(path, "文件太大，不是本游戏的存档。");
        }
    }
    if (in.bad()) {
        return cannotRead(path, std::strerror(errno));
    }
    return bytes;
}

LoadedSave readSave(std::filesystem::path path, SaveImage image)
{
    LoadedSave save;
    save.path = std::move(path);
    save.image = std::move(image);
    save.markers = MarkerIndex::build(save.image);
    save.summary = readSummary(save.image, save.markers);
    save.rosters = readRosters(save.image, save.markers);
    save.generals = readGenerals(save.image);
    return save;
}

Result<LoadedSave> loadSave(const std::filesystem::path& path)
{
    auto bytes = readSaveFile(path);
    if (!bytes) {
        return bytes.failure();
    }
    if (bytes->empty()) {
        return cannotRead(path, "文件是空的。");
    }
    LoadedSave save = readSave(path, SaveImage(std::move(bytes).value()));
    if (save.markers.none()) {
        return Failure{displayName(path) + "不是本游戏的存档：其中找不到任何存档数据。"};
    }
    return save;
}

}  // namespace korvanth
