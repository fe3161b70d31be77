// Opening a save: the file read whole, its markers found, and everything the editor
// shows read out of it.
#pragma once

#include <filesystem>

#include "core/file_reader.h"
#include "core/marker_index.h"
#include "core/result.h"
#include "data/catalog.h"
#include "load/generals.h"
#include "load/rosters.h"
#include "load/summary.h"

namespace korvanth {

struct LoadedSave {
    std::filesystem::path path;
    // The names the save is read and edited with.
    std::shared_ptr<const data::Catalog> catalog;
    SaveImage image;
    // Where the dump the game loads its state from begins: the file's last dump (a save may
    // begin with a header dump holding a copy of the party). Everything is searched from
    // here on; an earlier dump's copy is never read nor written.
    Pos stateStart = 0;
    // Whether the image is complete Marshal dumps the game can load, from the open's walk:
    // an edit is refused on it, without walking the image again, when it is not.
    Status loadable = Failure{.kind = FailureKind::WouldBreakSave};
    MarkerIndex markers;
    SaveSummary summary;
    Rosters rosters;
    std::vector<GeneralRecord> generals;  // the rows of the general list, every record the save holds
};

// Reads a whole save file through files (readWholeFile): fails, naming the file, when it
// cannot be read, is anything but a regular file (a folder, a pipe, a device: a pipe never
// makes the editor wait), or is larger than any save.
[[nodiscard]] Result<Bytes> readSaveFile(const std::filesystem::path& path, FileSystem& files = systemFileSystem());

// Everything the editor shows, read from an image with the catalog's names.
[[nodiscard]] LoadedSave readSave(std::filesystem::path path, SaveImage image,
                                  std::shared_ptr<const data::Catalog> catalog = data::Catalog::builtIn());

// The same with the image's structure already walked (readSaveStructure of these very
// bytes), as the check before a write walks it.
[[nodiscard]] LoadedSave readSave(std::filesystem::path path, SaveImage image, const SaveStructure& structure,
                                  std::shared_ptr<const data::Catalog> catalog);

// Reads the file and everything in it. A file without the party object the game loads is
// refused: one that is no save of this game (NotASave); a save of it damaged before its
// party (SaveBroken, saying how and where); one whose contents' party is no object
// (PartyNotAnObject). A damaged save whose party was reached opens, to be looked at: its
// `loadable` says how it is damaged, and nothing is written into it.
[[nodiscard]] Result<LoadedSave> loadSave(const std::filesystem::path& path,
                                          std::shared_ptr<const data::Catalog> catalog = data::Catalog::builtIn(),
                                          FileSystem& files = systemFileSystem());

}  // namespace korvanth
