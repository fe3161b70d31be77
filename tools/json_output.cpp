/*
 * Turns save records, catalog names and backups into the JSON the subcommands print, and holds the
 * keys that both printing and argument reading use. Larger builders assemble smaller ones:
 * generalJson nests the attributes, equipment and skills it has built first. A roster, lock list
 * or inventory that is absent becomes null, while an empty one becomes an empty array. Members
 * print in the order they are added, so the order of the calls is part of the output.
 */
#include "tools/json_output.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/utf8.h"
#include "data/name_tables.h"
#include "edit/edit_operations.h"

namespace korvanth::tool {

namespace {

// Indexed by attribute number, like the attributes of GeneralValues, so the order here decides
// which value each key shows and changes.
constexpr const char* kAttributeKeys[] = {"wu", "ji", "zhi", "fang", "su", "gong"};
// The catalog's columns, in CatalogColumn order.
constexpr const char* kColumnKeys[] = {"weapon", "shield", "helmet", "armour", "accessory", "skill", "general", "item"};
// Catches a column added or removed without its key; it cannot catch two keys in the wrong order.
static_assert(std::size(kColumnKeys) == data::kCatalogColumnCount);
// Searched in both directions. Each InventoryKind needs a row, because inventoryKey reads the row
// it finds without comparing it with the end.
constexpr std::pair<const char*, InventoryKind> kInventoryKeys[] = {
    {"weapons", InventoryKind::Weapons},
    {"armours", InventoryKind::Armours},
    {"items", InventoryKind::Items},
};

// Adds a member, its value moved in. (nlohmann's braces copy every value they hold, a
// general's lists with it: `show` spent more on those copies than on reading the save.)
void add(ordered_json& object, std::string_view key, ordered_json value)
{
    // emplace leaves a member that already exists as it is, so a second add with the same key
    // would have no effect.
    object.emplace(std::string(key), std::move(value));
}

// An item or skill of a general: its id, and its name as the window shows it; null for an
// id the catalog does not name.
ordered_json namedIdJson(const data::Catalog& catalog, data::CatalogColumn column, std::int64_t id)
{
    const auto* row = catalog.find(column, id);
    ordered_json json = ordered_json::object();
    add(json, "id", id);
    add(json, "name", row ? ordered_json(catalog.label(column, *row)) : ordered_json(nullptr));
    return json;
}

// A position as the command prints it: the file's first byte is 1, as in the player's
// messages (the editor counts from 0). Scripts read these numbers.
std::int64_t printedPosition(Pos pos)
{
    // Cast before the addition, so the sum is signed 64-bit: offset 0 prints as 1, offset 99 as
    // 100.
    return static_cast<std::int64_t>(pos) + 1;
}

}  // namespace

std::string_view attributeKey(std::size_t attribute)
{
    return kAttributeKeys[attribute];
}

std::string_view columnKey(data::CatalogColumn column)
{
    return kColumnKeys[static_cast<std::size_t>(column)];
}

std::string_view slotKey(std::size_t slot)
{
    // A slot borrows the key of its catalog column, so renaming a column key renames the general
    // command's argument too.
    return columnKey(equipmentColumn(slot));
}

std::string_view inventoryKey(InventoryKind kind)
{
    const auto* key = std::find_if(std::begin(kInventoryKeys), std::end(kInventoryKeys),
                                   [kind](const auto& k) { return k.second == kind; });
    return key->first;
}

std::optional<InventoryKind> inventoryKindNamed(std::string_view name)
{
    // Compares whole names, case included: weapons is found, while Weapons gives nullopt, which
    // setInventory answers with a Stop.
    const auto* key = std::find_if(std::begin(kInventoryKeys), std::end(kInventoryKeys),
                                   [name](const auto& k) { return name == k.first; });
    return key == std::end(kInventoryKeys) ? std::nullopt : std::optional(key->second);
}

std::string utf8Path(const std::filesystem::path& path)
{
    return utf8Of(path);
}

ordered_json namesJson(const data::Catalog& catalog)
{
    using Source = data::Catalog::Source;
    // Asked column by column, because a catalog from the game can still have single columns that
    // are built in.
    ordered_json columns = ordered_json::object();
    for (std::size_t c = 0; c < data::kCatalogColumnCount; ++c) {
        const auto column = static_cast<data::CatalogColumn>(c);
        const auto& origin = catalog.origin(column);
        columns[std::string(columnKey(column))] =
            origin.source == Source::Game ? ordered_json{{"source", "game"}, {"file", utf8Path(origin.file)}}
                                          : ordered_json{{"source", "built-in"}};
    }
    if (catalog.source() == Source::Game) {
        return {{"source", "game"}, {"folder", utf8Path(catalog.folder())}, {"columns", columns}};
    }
    return {{"source", "built-in"}, {"columns", columns}};
}

ordered_json membersJson(const data::Catalog& catalog, const std::optional<IntegerArray>& roster)
{
    if (!roster) {
        return nullptr;
    }
    ordered_json members = ordered_json::array();
    for (const auto id : roster->values) {
        ordered_json member = ordered_json::object();
        add(member, "code", data::codeForGameId(id));
        add(member, "name", catalog.memberLabel(id));
        members.push_back(std::move(member));
    }
    return members;
}

ordered_json locksJson(const std::optional<IntegerArray>& locks)
{
    return locks ? ordered_json(locks->values) : ordered_json(nullptr);
}

ordered_json inventoryJson(const data::Catalog& catalog, InventoryKind kind,
                           const std::optional<WeaponInventory>& inventory)
{
    if (!inventory) {
        return nullptr;
    }
    ordered_json rows = ordered_json::array();
    for (const auto& w : inventory->weapons) {
        std::string name = inventoryName(catalog, kind, w.id);
        ordered_json row = ordered_json::object();
        add(row, "id", w.id);
        // An empty name prints as null, not as an empty string. It is tested before the move,
        // which happens only in the other branch.
        add(row, "name", name.empty() ? ordered_json(nullptr) : ordered_json(std::move(name)));
        add(row, "quantity", w.quantity);
        rows.push_back(std::move(row));
    }
    return rows;
}

ordered_json generalJson(const data::Catalog& catalog, std::size_t row, const GeneralRecord& general)
{
    ordered_json attributes = ordered_json::object();
    for (std::size_t k = 0; k < kAttributeCount; ++k)
        add(attributes, attributeKey(k), general.values.attributes[k]);
    ordered_json equipment = ordered_json::object();
    for (std::size_t s = 0; s < kEquipmentSlots; ++s)
        add(equipment, slotKey(s), namedIdJson(catalog, equipmentColumn(s), general.values.equipment[s]));
    ordered_json skills = ordered_json::array();
    for (const auto id : general.values.skills)
        skills.push_back(namedIdJson(catalog, data::CatalogColumn::Skill, id));
    ordered_json json = ordered_json::object();
    // Counts from 1 like --row, so the number printed can be passed back: index 0 prints as 1.
    add(json, "row", row + 1);
    add(json, "name", general.name);
    add(json, "position", printedPosition(general.position));
    add(json, "attributes", std::move(attributes));
    add(json, "level", general.values.level);
    add(json, "equipment", std::move(equipment));
    add(json, "skills", std::move(skills));
    add(json, "writable", general.layout.complete());
    return json;
}

ordered_json otherValuesJson(const SaveSummary& summary)
{
    // A flat object, so restore can merge these keys into its own result with update.
    return {{"gold", orNull(summary.gold)},
            {"training", orNull(summary.training)},
            {"talentLimit", orNull(summary.talentLimit)}};
}

ordered_json backupJson(const Backup& backup)
{
    // The path is printed in the form restore takes as BACKUP.
    return {
        {"time", backup.time}, {"size", backup.size}, {"path", utf8Path(backup.path)}, {"original", backup.original}};
}

std::string_view unreadKey(Unread why)
{
    // Has no default case, so a compiler can warn about an Unread value left out; the return after
    // the switch covers a value outside the enumerators.
    switch (why) {
    case Unread::NotFound: return "not found";
    case Unread::OtherKind: return "wrong type";
    case Unread::CutOff: return "cut off";
    case Unread::Malformed: return "malformed";
    }
    return "malformed";
}

}  // namespace korvanth::tool
