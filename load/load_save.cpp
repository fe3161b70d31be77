#include "load/load_save.h"

namespace korvanth {

namespace {

Failure fileFailure(FailureKind kind, const std::filesystem::path& path, std::error_code error = {})
{
    return Failure{.kind = kind, .path = path, .error = error};
}

}  // namespace

Result<Bytes> readSaveFile(const std::filesystem::path& path, FileSystem& files)
{
    return readWholeFile(files, path);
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

Result<LoadedSave> loadSave(const std::filesystem::path& path, std::shared_ptr<const data::Catalog> catalog,
                            FileSystem& files)
{
    auto bytes = readSaveFile(path, files);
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
