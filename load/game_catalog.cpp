#include "load/game_catalog.h"

#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/name_tables.h"

namespace korvanth {

namespace {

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
    std::vector<CatalogRow> rows{{"空", 0}};
    const std::vector<CatalogRow> items = rowsOf(entries);
    rows.insert(rows.end(), items.begin(), items.end());
    return rows;
}

std::vector<std::string> searchNamesOf(const std::vector<GameEntry>& actors)
{
    std::vector<std::string> names;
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
    data::Catalog::Columns columns;
    const auto column = [&columns](CatalogColumn c) -> std::vector<CatalogRow>& {
        return columns[static_cast<std::size_t>(c)];
    };
    column(CatalogColumn::Weapon) = slotOf(game.weapons);
    column(CatalogColumn::Shield) = slotOf(game.shields);
    column(CatalogColumn::Helmet) = slotOf(game.helmets);
    column(CatalogColumn::Armour) = slotOf(game.armours);
    column(CatalogColumn::Accessory) = slotOf(game.accessories);
    column(CatalogColumn::Skill) = rowsOf(game.skills);
    column(CatalogColumn::General) = rowsOf(game.actors);
    column(CatalogColumn::Item) = rowsOf(game.items);
    return data::Catalog::fromGame(std::move(columns), searchNamesOf(game.actors), game.folder);
}

CatalogChoice chooseCatalog(const std::filesystem::path& saveFile,
                            const std::optional<std::filesystem::path>& gameFolder)
{
    auto game = loadGameDataFor(saveFile, gameFolder);
    if (!game) {
        return CatalogChoice{data::Catalog::builtIn(), game.failure()};
    }
    return CatalogChoice{catalogOf(*game), std::nullopt, game->leftOut};
}

}  // namespace korvanth
