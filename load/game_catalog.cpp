/*
 * Builds the name catalog a save is shown with. chooseCatalog loads the game's database and hands
 * it to catalogOf, unless loading failed or no file gave names. catalogOf then decides file by
 * file: columns take the game's entries when their file was read and the built-in rows when it was
 * not, and each filled column records its source. One broken file thus costs only the columns it
 * feeds, four in the case of Armors.
 */
#include "load/game_catalog.h"

#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/name_tables.h"

namespace korvanth {

namespace {

namespace fs = std::filesystem;
using data::CatalogColumn;
using data::CatalogRow;

std::vector<CatalogRow> rowsOf(const std::vector<GameEntry>& entries)
{
    std::vector<CatalogRow> rows;
    rows.reserve(entries.size() + 1);
    for (const GameEntry& entry : entries) {
        rows.push_back({entry.name, entry.id});
    }
    return rows;
}

// An equipment slot: the empty slot, then the game's items.
std::vector<CatalogRow> slotOf(const std::vector<GameEntry>& entries)
{
    // Id 0 is free for the empty slot because database entries are numbered from 1: a single
    // weapon with id 3 gives rows with ids 0 and 3.
    std::vector<CatalogRow> rows{{"空", 0}};
    const std::vector<CatalogRow> items = rowsOf(entries);
    rows.insert(rows.end(), items.begin(), items.end());
    return rows;
}

std::vector<std::string> searchNamesOf(const std::vector<GameEntry>& actors)
{
    std::vector<std::string> names;
    // The views point at the source names, not at the copies in names: when that vector grows,
    // short strings move and views into them would dangle.
    std::unordered_set<std::string_view> seen;
    for (const std::string_view name : data::generalSearchNames()) {
        names.emplace_back(name);
        seen.insert(name);
    }
    for (const GameEntry& actor : actors) {
        if (seen.insert(actor.name).second) {
            names.push_back(actor.name);
        }
    }
    return names;
}

}  // namespace

std::shared_ptr<const data::Catalog> catalogOf(const GameData& game)
{
    const data::Catalog& builtIn = *data::Catalog::builtIn();
    const GameDataLocation location{game.folder, game.packed};
    data::Catalog::Columns columns;
    data::Catalog::Origins origins;
    // The column from the file's entries, or the built-in one when the file was not read.
    const auto fill = [&](CatalogColumn c, GameDataFile file, std::vector<CatalogRow> rows) {
        const auto k = static_cast<std::size_t>(c);
        // Tests the file, not the rows: a file that was read but names nothing still counts as the
        // game's, while an unread one can arrive here with the "空" row from slotOf.
        if (holds(game, file)) {
            columns[k] = std::move(rows);
            // A GameData made in memory has no folder, and fileAt would give it a relative path
            // such as Data/Weapons.rvdata2, so the origin's path is left empty.
            origins[k] = {data::Catalog::Source::Game, game.folder.empty() ? fs::path() : fileAt(location, file)};
        } else {
            const auto kept = builtIn.column(c);
            columns[k].assign(kept.begin(), kept.end());
            origins[k] = {data::Catalog::Source::BuiltIn, {}};
        }
    };
    fill(CatalogColumn::Weapon, GameDataFile::Weapons, slotOf(game.weapons));
    fill(CatalogColumn::Shield, GameDataFile::Armors, slotOf(game.shields));
    fill(CatalogColumn::Helmet, GameDataFile::Armors, slotOf(game.helmets));
    fill(CatalogColumn::Armour, GameDataFile::Armors, slotOf(game.armours));
    fill(CatalogColumn::Accessory, GameDataFile::Armors, slotOf(game.accessories));
    fill(CatalogColumn::Skill, GameDataFile::Skills, rowsOf(game.skills));
    fill(CatalogColumn::General, GameDataFile::Actors, rowsOf(game.actors));
    fill(CatalogColumn::Item, GameDataFile::Items, rowsOf(game.items));
    const auto builtInNames = builtIn.searchNames();
    std::vector<std::string> searchNames = holds(game, GameDataFile::Actors)
                                               ? searchNamesOf(game.actors)
                                               : std::vector<std::string>(builtInNames.begin(), builtInNames.end());
    return data::Catalog::fromGame(std::move(columns), std::move(searchNames), game.folder, std::move(origins));
}

CatalogChoice chooseCatalog(const std::filesystem::path& saveFile,
                            const std::optional<std::filesystem::path>& gameFolder)
{
    auto game = loadGameDataFor(saveFile, gameFolder);
    if (!game) {
        return CatalogChoice{data::Catalog::builtIn(), game.failure()};
    }
    // No file read: the built-in names, each file's problem said.
    auto catalog = game->problems.size() == kGameDataFiles.size() ? data::Catalog::builtIn() : catalogOf(*game);
    // The fallback stays unset even when all five files failed; builtInFiles then carries the five
    // reasons.
    return CatalogChoice{std::move(catalog), std::nullopt, game->problems, game->leftOut};
}

}  // namespace korvanth
