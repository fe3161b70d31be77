#pragma once

// project
#include "data/item_catalog.h"

// std
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvanth::data {

// One name of the catalog in use, with the game's number for it: an item or skill id, or a general's game id.
struct CatalogRow {
    std::string name;  // UTF-8
    int id = 0;

    friend bool operator==(const CatalogRow&, const CatalogRow&) = default;
};

// The names the editor uses for one save: the five equipment slots, the skill pool and the generals, each with
// the game's number. Either the names compiled into the program or the game's own database (found beside the
// save, read by load/game_data). A save is read and edited with one catalog from start to end, so a catalog is
// immutable and shared.
class Catalog {
public:
    enum class Source : std::uint8_t { BuiltIn, Game };
    using Columns = std::array<std::vector<CatalogRow>, kCatalogColumnCount>;

    // Where the names of one column come from. Each of the game's database files stands on
    // its own: a column whose file could not be read holds the built-in names.
    struct Origin {
        Source source = Source::Game;
        std::filesystem::path file;  // the game's file the names were read from (a database file or the archive)

        friend bool operator==(const Origin&, const Origin&) = default;
    };
    using Origins = std::array<Origin, kCatalogColumnCount>;

    // The names compiled into the program: the item catalog, the 58 generals of the name tables.
    [[nodiscard]] static std::shared_ptr<const Catalog> builtIn();

    // The game's own names, from the game folder `folder`. Columns hold rows in id order; equipment columns
    // start with "空" 0; the General column holds game ids. searchNames are the generals to look for in a save,
    // in the order of the general list. origins: where each column's names come from (without, all from the
    // game); a column of the built-in names holds the rows builtIn() has.
    [[nodiscard]] static std::shared_ptr<const Catalog> fromGame(Columns columns, std::vector<std::string> searchNames,
                                                                 std::filesystem::path folder, Origins origins);
    [[nodiscard]] static std::shared_ptr<const Catalog> fromGame(Columns columns, std::vector<std::string> searchNames,
                                                                 std::filesystem::path folder);

    // Game when any column's names are the game's.
    [[nodiscard]] Source source() const noexcept { return source_; }
    [[nodiscard]] const Origin& origin(CatalogColumn column) const noexcept
    {
        return origins_[static_cast<std::size_t>(column)];
    }
    // The game folder the names come from; empty for the built-in names.
    [[nodiscard]] const std::filesystem::path& folder() const noexcept { return folder_; }

    [[nodiscard]] std::span<const CatalogRow> column(CatalogColumn column) const noexcept;

    // The row of id in the column, or nothing.
    [[nodiscard]] const CatalogRow* find(CatalogColumn column, std::int64_t id) const noexcept;
    [[nodiscard]] bool holds(CatalogColumn column, std::int64_t id) const noexcept { return find(column, id); }

    // The name of an id: the row's name, or the id in decimal when the catalog has none. Rules that compare names
    // (no skill twice, no general twice) compare these.
    [[nodiscard]] std::string nameOf(CatalogColumn column, std::int64_t id) const;

    // The text shown for a row of the column: its name, and where another row of the column has the same name, its
    // id as well: "真·青龙〖将技〗 (219)", so that the player can tell them apart.
    [[nodiscard]] std::string label(CatalogColumn column, const CatalogRow& row) const;
    // The text shown for an id: the row's label, or the id in decimal when the catalog has none.
    [[nodiscard]] std::string labelOf(CatalogColumn column, std::int64_t id) const;

    // The generals the record search looks for, in the order of the general list.
    [[nodiscard]] std::span<const std::string> searchNames() const noexcept { return searchNames_; }

    // The name of a roster member (a game id): the general's, or an "unknown" name.
    [[nodiscard]] std::string memberName(std::int64_t gameId) const;
    // The text shown for a roster member: the general's label, or an "unknown" name; one
    // without any name carries its id, "未知 (11)".
    [[nodiscard]] std::string memberLabel(std::int64_t gameId) const;
    // The text shown for an id no name is known for: "未知 (200)".
    [[nodiscard]] static std::string unnamedLabel(std::int64_t id);

    // The name shown for a weapon of the inventory; empty for an id without one.
    [[nodiscard]] std::string weaponName(std::int64_t id) const;

private:
    Catalog(Origins origins, Columns columns, std::vector<std::string> searchNames, std::filesystem::path folder);

    [[nodiscard]] bool repeats(CatalogColumn column, std::string_view name) const noexcept;

    Origins origins_;
    Source source_;
    Columns columns_;
    std::array<std::vector<std::string>, kCatalogColumnCount> repeated_;  // per column, the names of two rows or more
    std::vector<std::string> searchNames_;
    std::filesystem::path folder_;
};

}  // namespace korvanth::data
