/*
 * Opening a save runs in one direction: the bytes are read, their structure is walked once, and a
 * save without a party becomes a failure. Otherwise the image and the walk's results are gathered
 * into one LoadedSave. Both ways in, from a path or from an image, end in the readSave overload
 * that takes a structure, which fills the fields in an order where later ones depend on earlier
 * ones.
 */
#include "load/load_save.h"

namespace korvanth {

namespace {

Failure fileFailure(FailureKind kind, const std::filesystem::path& path, std::error_code error = {})
{
    return Failure{.kind = kind, .path = path, .error = error};
}

// Why a walked save without a party object does not open: no save of this game; a save of
// it damaged before its party can be read; or one whose contents' party is no object.
Failure noPartyFailure(const SaveStructure& structure, const std::filesystem::path& path)
{
    // This test comes first so that a file of another kind is reported as NotASave even when its
    // structure is also broken.
    if (!structure.ofThisGame) {
        return fileFailure(FailureKind::NotASave, path);
    }
    if (!structure.loadable) {
        // The walk's failure is copied, so its other details survive; only the kind and the path
        // are replaced.
        Failure broken = structure.loadable.failure();
        broken.kind = FailureKind::SaveBroken;
        broken.path = path;
        return broken;
    }
    if (structure.partyEntry == PartyEntry::NotAnObject) {
        return fileFailure(FailureKind::PartyNotAnObject, path);
    }
    return fileFailure(FailureKind::NotASave, path);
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
    // The parameter has been moved from by now, so the readers below work on save.image and need
    // the markers already built.
    save.summary = readSummary(save.image, save.markers);
    save.rosters = readRosters(save.image, save.markers);
    // The catalog must not be null, as its names are the ones searched for.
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
    // An empty file has its own failure kind and is turned away before the walk.
    if (bytes->empty()) {
        return fileFailure(FailureKind::EmptyFile, path);
    }
    SaveImage image(std::move(bytes).value());
    const SaveStructure structure = readSaveStructure(image.bytes());  // the open's one walk
    if (!structure.party) {
        return noPartyFailure(structure, path);
    }
    return readSave(path, std::move(image), structure, std::move(catalog));
}

}  // namespace korvanth
