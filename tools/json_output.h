// What korvanth-save prints, as JSON: the keys `show` uses, and the same keys in what the
// editing subcommands print back and `diff` reports.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/catalog.h"
#include "disk/backups.h"
#include "load/generals.h"
#include "load/load_save.h"
#include "load/rosters.h"

namespace korvanth::tool {

using nlohmann::ordered_json;

// The key of each of a general's attributes, in the JSON and in `general`'s arguments.
[[nodiscard]] std::string_view attributeKey(std::size_t attribute);
// The key of each catalog column, in `catalog`'s JSON.
[[nodiscard]] std::string_view columnKey(data::CatalogColumn column);
// The key of each equipment slot, in the JSON and in `general`'s arguments.
[[nodiscard]] std::string_view slotKey(std::size_t slot);

// The inventory's Hashes as the command names them: weapons, armours, items.
[[nodiscard]] std::string_view inventoryKey(InventoryKind kind);
[[nodiscard]] std::optional<InventoryKind> inventoryKindNamed(std::string_view key);

template <class T>
ordered_json orNull(const std::optional<T>& value)
{
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

// A path as the JSON gives it: UTF-8, with U+FFFD where the name is not.
[[nodiscard]] std::string utf8Path(const std::filesystem::path& path);

// Where the names came from: "source" "game" and the game "folder" when any are the game's,
// otherwise "built-in"; and under "columns", each catalog column's own: "game" and the
// "file" read (a database file, or the archive), or "built-in".
[[nodiscard]] ordered_json namesJson(const data::Catalog& catalog);
// A roster's members, each its code and name.
[[nodiscard]] ordered_json membersJson(const data::Catalog& catalog, const std::optional<IntegerArray>& roster);
[[nodiscard]] ordered_json locksJson(const std::optional<IntegerArray>& locks);
// One Hash of the inventory: id, name (null for an id the catalog does not name) and count.
[[nodiscard]] ordered_json inventoryJson(const data::Catalog& catalog, InventoryKind kind,
                                         const std::optional<WeaponInventory>& inventory);
// A general's row (from 1), name, place, attributes, level, equipment and skills.
[[nodiscard]] ordered_json generalJson(const data::Catalog& catalog, std::size_t row, const GeneralRecord& general);
// The three other values, as page 其他 shows them.
[[nodiscard]] ordered_json otherValuesJson(const SaveSummary& summary);
[[nodiscard]] ordered_json backupJson(const Backup& backup);

// Why a value of the party is not read, as `show` and `diff` say it: "not found", "wrong
// type", "cut off", "malformed".
[[nodiscard]] std::string_view unreadKey(Unread why);

}  // namespace korvanth::tool
