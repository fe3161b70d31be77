/*
 * Builds the name catalog of a save and answers lookups of names, labels and ids in it. The
 * built-in names and the game's own go through one private constructor, which also works out the
 * names that repeat within each column; labels use that to decide when an id must be shown.
 * Nothing changes after construction, so one catalog can be shared by all its holders. Weapon and
 * member names have rules of their own that depend on where their column came from.
 */
#include "data/catalog.h"

// project
#include "data/name_tables.h"

// std
#include <algorithm>

namespace korvanth::data {
namespace {

std::vector<CatalogRow> rowsOf(std::span<const NamedId> table)
{
    std::vector<CatalogRow> rows;
    rows.reserve(table.size());
    for (const NamedId& entry : table) {
        rows.push_back({std::string(entry.name), entry.id});
    }
    return rows;
}

Catalog::Columns builtInColumns()
{
    Catalog::Columns columns;
    // Relies on the item columns being the first enumerators of CatalogColumn. The Item column
    // gets no rows here and stays empty.
    for (std::size_t c = 0; c < kItemColumnCount; ++c) {
        columns[c] = rowsOf(catalogColumn(static_cast<CatalogColumn>(c)));
    }
    auto& generals = columns[static_cast<std::size_t>(CatalogColumn::General)];
    for (const NamedId& general : generalPool()) {
        generals.push_back({std::string(general.name), static_cast<int>(gameIdForCode(general.id))});
    }
    // The pool is ordered by roster code, while the column is to be ordered by game id, which is
    // what the rows now hold.
    std::ranges::sort(generals, {}, &CatalogRow::id);
    return columns;
}

// The names that two rows or more of a column share, sorted.
std::vector<std::string> repeatedNames(const std::vector<CatalogRow>& rows)
{
    std::vector<std::string_view> names;
    names.reserve(rows.size());
    for (const CatalogRow& row : rows) {
        names.emplace_back(row.name);
    }
    std::ranges::sort(names);
    std::vector<std::string> repeated;
    for (std::size_t i = 1; i < names.size(); ++i) {
        // Equal names are neighbours after the sort. The look at the last name kept makes three
        // equal rows give one entry, and the result stays sorted, as the binary search in
        // repeats() needs.
        if (names[i] == names[i - 1] && (repeated.empty() || repeated.back() != names[i])) {
            repeated.emplace_back(names[i]);
        }
    }
    return repeated;
}

Catalog::Origins builtInOrigins()
{
    Catalog::Origins origins;
    // Has to be set explicitly, because a default Origin says Game; fromGame without origins
    // relies on that default.
    origins.fill({Catalog::Source::BuiltIn, {}});
    return origins;
}

std::vector<std::string> builtInSearchNames()
{
    std::vector<std::string> names;
    for (const std::string_view name : generalSearchNames()) {
        names.emplace_back(name);
    }
    return names;
}

}  // namespace

Catalog::Catalog(Origins origins, Columns columns, std::vector<std::string> searchNames, std::filesystem::path folder)
    : origins_(std::move(origins)),
      source_(std::ranges::any_of(origins_, [](const Origin& o) { return o.source == Source::Game; })
                  ? Source::Game
                  : Source::BuiltIn),
      columns_(std::move(columns)),
      searchNames_(std::move(searchNames)),
      folder_(std::move(folder))
{
    // Must run again if columns_ could ever change: repeats() reads only these lists, not the
    // rows.
    for (std::size_t c = 0; c < kCatalogColumnCount; ++c) {
        repeated_[c] = repeatedNames(columns_[c]);
    }
}

std::shared_ptr<const Catalog> Catalog::builtIn()
{
    // Built on the first call and shared by every later one. If reading the item catalog throws,
    // the exception leaves from here and the next call tries again. The constructor is private,
    // which rules out make_shared.
    static const std::shared_ptr<const Catalog> catalog(
        new Catalog(builtInOrigins(), builtInColumns(), builtInSearchNames(), {}));
    return catalog;
}

std::shared_ptr<const Catalog> Catalog::fromGame(Columns columns, std::vector<std::string> searchNames,
                                                 std::filesystem::path folder)
{
    return fromGame(std::move(columns), std::move(searchNames), std::move(folder), Origins{});
}

std::shared_ptr<const Catalog> Catalog::fromGame(Columns columns, std::vector<std::string> searchNames,
                                                 std::filesystem::path folder, Origins origins)
{
    // The origins alone settle source(): if each of them says BuiltIn, the catalog reports BuiltIn
    // even though it was made here.
    return std::shared_ptr<const Catalog>(
        new Catalog(std::move(origins), std::move(columns), std::move(searchNames), std::move(folder)));
}

std::span<const CatalogRow> Catalog::column(CatalogColumn column) const noexcept
{
    return columns_[static_cast<std::size_t>(column)];
}

const CatalogRow* Catalog::find(CatalogColumn column, std::int64_t id) const noexcept
{
    const auto rows = this->column(column);
    // Compares in 64 bits, so an id too large for int matches no row instead of being cut down to
    // a wrong one. The pointer returned is into the column and lives as long as the catalog.
    const auto found = std::ranges::find(rows, id, [](const CatalogRow& row) { return std::int64_t{row.id}; });
    return found == rows.end() ? nullptr : &*found;
}

std::string Catalog::nameOf(CatalogColumn column, std::int64_t id) const
{
    const CatalogRow* row = find(column, id);
    return row ? row->name : std::to_string(id);
}

bool Catalog::repeats(CatalogColumn column, std::string_view name) const noexcept
{
    const auto& repeated = repeated_[static_cast<std::size_t>(column)];
    return std::ranges::binary_search(repeated, name, {}, [](const std::string& n) { return std::string_view(n); });
}

std::string Catalog::label(CatalogColumn column, const CatalogRow& row) const
{
    return repeats(column, row.name) ? row.name + " (" + std::to_string(row.id) + ")" : row.name;
}

std::string Catalog::labelOf(CatalogColumn column, std::int64_t id) const
{
    const CatalogRow* row = find(column, id);
    return row ? label(column, *row) : std::to_string(id);
}

std::string Catalog::memberLabel(std::int64_t gameId) const
{
    if (const CatalogRow* row = find(CatalogColumn::General, gameId)) {
        return label(CatalogColumn::General, *row);
    }
    // A member no name is known for is told apart by its id: 未知 (11).
    const std::string name = memberName(gameId);
    // Only the bare unlisted name needs the id. A numbered placeholder such as 未知1 is distinct
    // already and is shown as it is.
    return name == kUnlistedGeneralName ? unnamedLabel(gameId) : name;
}

std::string Catalog::unnamedLabel(std::int64_t id)
{
    return std::string(kUnlistedGeneralName) + " (" + std::to_string(id) + ")";
}

std::string Catalog::memberName(std::int64_t gameId) const
{
    if (const CatalogRow* row = find(CatalogColumn::General, gameId)) {
        return row->name;
    }
    // The built-in table names the codes without a general 未知1 … 未知38.
    if (origin(CatalogColumn::General).source == Source::BuiltIn) {
        // Asks about the General column and not source(), since a catalog with game names
        // elsewhere may hold built-in generals. The table is keyed by roster code, hence the
        // conversion.
        return std::string(generalNameForCode(codeForGameId(gameId)));
    }
    return std::string(kUnlistedGeneralName);
}

std::string Catalog::weaponName(std::int64_t id) const
{
    if (origin(CatalogColumn::Weapon).source == Source::BuiltIn) {
        // The built-in name table is asked directly because the column leaves out its 未知 tiers.
        // The range is tested before narrowing: 2^32 + 11 would otherwise become 11 and be named
        // 短剑.
        return id >= 0 && id < kWeaponIdBound ? std::string(weaponNameForId(static_cast<int>(id))) : std::string();
    }
    const CatalogRow* row = find(CatalogColumn::Weapon, id);
    return row ? row->name : std::string();
}

}  // namespace korvanth::data
