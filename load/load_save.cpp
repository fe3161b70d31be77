#include "load/load_save.h"

#include <cerrno>
#include <fstream>

namespace korvanth {

namespace {

Failure fileFailure(FailureKind kind, const std::filesystem::path& path, std::error_code error = {})
{
    return Failure{.kind = kind, .path = path, .error = error};
}

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

}  // namespace

Result<Bytes> readSaveFile(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) {
        return fileFailure(FailureKind::CannotRead, path, ec);
    }
    if (std::filesystem::is_directory(status)) {
        return fileFailure(FailureKind::NotAFile, path, std::make_error_code(std::errc::is_a_directory));
    }
    if (!std::filesystem::is_regular_file(status)) {
        return fileFailure(FailureKind::NotAFile, path);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return fileFailure(FailureKind::CannotRead, path, lastError());
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxSaveFileSize) {
        return fileFailure(FailureKind::FileTooLarge, path);
    }
    Bytes bytes;
    bytes.reserve(ec ? 0 : size);
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > kMaxSaveFileSize) {
            return fileFailure(FailureKind::FileTooLarge, path);
        }
    }
    if (in.bad()) {
        return fileFailure(FailureKind::CannotRead, path, lastError());
    }
    return bytes;
}

LoadedSave readSave(std::filesystem::path path, SaveImage image, std::shared_ptr<const data::Catalog> catalog)
{
    const SaveStructure structure = readSaveStructure(image.bytes());  // the open's one walk
    return readSave(std::move(path), std::move(image), structure, std::move(catalog));
}

LoadedSave readSave(std::filesystem::path path, SaveImage image, const SaveStructure& structure,
                    std::shared_ptr<const data::Catalog> catalog)
{
    LoadedSave save;
    save.path = std::move(path);
    save.catalog = std::move(catalog);
    save.image = std::move(image);
    save.stateStart = structure.stateStart;
    save.loadable = structure.loadable;
    save.markers = MarkerIndex::of(structure);
    save.summary = readSummary(save.image, save.markers);
    save.rosters = readRosters(save.image, save.markers);
    save.generals = readGenerals(save.image, save.catalog->searchNames(), save.stateStart);
    return save;
}

Result<LoadedSave> loadSave(const std::filesystem::path& path, std::shared_ptr<const data::Catalog> catalog)
{
    auto bytes = readSaveFile(path);
    if (!bytes) {
        return bytes.failure();
    }
    if (bytes->empty()) {
        return fileFailure(FailureKind::EmptyFile, path);
    }
    LoadedSave save = readSave(path, SaveImage(std::move(bytes).value()), std::move(catalog));
    if (save.markers.none()) {
        return fileFailure(FailureKind::NotASave, path);
    }
    return save;
}

}  // namespace korvanth
