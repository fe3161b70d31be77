// The names a save is shown and edited with: the game's own, read from its database
// beside the save (load/game_data.h), or the names compiled into the program when there
// is no database to read. Both front ends choose them here.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/result.h"
#include "data/catalog.h"
#include "load/game_data.h"

namespace korvanth {

// The catalog of a game's database:
//   - weapons (Weapons), shields, helmets, armours and accessories (Armors): "空" 0, then
//     every named entry of the slot in ascending id (armours sorted into their slot by
//     @etype_id);
//   - skills (Skills): every named skill in ascending id, the story skills below 65 among
//     them (the editing rules keep those from being given or replaced);
//   - generals (Actors): every named actor by its game id;
//   - items (Items).
// The record search looks for the 58 built-in names first, in their order, then for every
// other actor name in ascending id, each name once. The columns of a file the game data
// could not give (GameData::problems) hold the built-in names, and so does the search
// without Actors.
[[nodiscard]] std::shared_ptr<const data::Catalog> catalogOf(const GameData& game);

// The catalog for a save, and why the built-in names stand in where they do.
struct CatalogChoice {
    std::shared_ptr<const data::Catalog> catalog;  // never null
    // Set when every name is the built-in one because no database could be used: kind
    // GameDataNotFound when none was found, or the archive that cannot be read
    // (GameDataUnreadable, GameArchiveBroken).
    std::optional<Failure> fallback;
    // The files of the database found whose names could not be read, missing or broken:
    // their columns hold the built-in names, the others the game's.
    std::vector<GameFileProblem> builtInFiles;
    // Entries of the game's database left out because their names cannot be read; the
    // rest of the database is in use.
    std::vector<LeftOutEntry> leftOut;
};

// The game's names for the save at saveFile: from gameFolder alone when one is given,
// otherwise from the database nearest the save (its own folder and up to two above).
// On no database, or one that cannot be read, the built-in names and the reason; a file of
// the database that cannot be read costs its own names only.
[[nodiscard]] CatalogChoice chooseCatalog(const std::filesystem::path& saveFile,
                                          const std::optional<std::filesystem::path>& gameFolder = {});

}  // namespace korvanth
