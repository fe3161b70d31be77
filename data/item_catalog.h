#pragma once

// project
#include "data/named_id.h"

// std
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace korvanth::data {

// The item catalog: the names the editor offers for the five equipment slots and for the skill pool, each with
// the game's id. The rows come from data/item_catalog.tsv, compiled into the program; the weapon column goes on
// with every named weapon of the weapon name table and the weapon pool's special weapons, in ascending id.

// The catalog's columns: five equipment slots, the skills, and (in the catalog in use, data/catalog.h) the
// generals and the inventory's items (the game's database names them; nothing is built in for them). The file
// holds rows for the first six, the item columns.
enum class CatalogColumn { Weapon, Shield, Helmet, Armour, Accessory, Skill, General, Item };

inline constexpr std::size_t kItemColumnCount = 6;
inline constexpr std::size_t kCatalogColumnCount = 8;

// Each column's key, in CatalogColumn order: the catalog file's first field for the item columns, and the key the
// command's options and JSON use for every column.
inline constexpr std::array<std::string_view, kCatalogColumnCount> kCatalogColumnKeys{
    "weapon", "shield", "helmet", "armour", "accessory", "skill", "general", "item",
};

[[nodiscard]] constexpr std::string_view catalogColumnKey(CatalogColumn column) noexcept
{
    return kCatalogColumnKeys[static_cast<std::size_t>(column)];
}

// The rows of one item column (not General) in catalog order. Equipment columns start with "空" 0, the empty slot.
// Within a column every id occurs once; skill names may repeat with different ids. The catalog is read on first use; a
// malformed catalog file is a build fault and throws std::invalid_argument from that first call.
[[nodiscard]] std::span<const NamedId> catalogColumn(CatalogColumn column);

namespace detail {

using CatalogColumns = std::array<std::vector<NamedId>, kItemColumnCount>;

// The catalog file as compiled in (generated from data/item_catalog.tsv by the build).
[[nodiscard]] std::string_view itemCatalogText() noexcept;

// Reads catalog text: one row per line, "column<TAB>name<TAB>id", column one of weapon, shield, helmet, armour,
// accessory, skill; the id a non-negative decimal. Blank lines and lines starting with '#' are skipped; CRLF line
// ends and a leading UTF-8 byte order mark are accepted. Names view into text. Throws std::invalid_argument,
// naming the line, on any other line.
[[nodiscard]] CatalogColumns parseItemCatalog(std::string_view text);

}  // namespace detail

}  // namespace korvanth::data
