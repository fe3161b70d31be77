/*
 * Turns the compiled-in catalog text into columns of names and ids, and completes the weapon
 * column from the name table and the weapon pool. The first request for an item column parses the
 * text line by line, appends the weapons and keeps the result for the rest of the run; later
 * requests get views of it. Parsing is strict: a line that is neither skipped nor a full row ends
 * it with an exception naming the line.
 */
#include "data/item_catalog.h"

// project
#include "data/name_tables.h"
#include "data/weapon_pool.h"

// std
#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace korvanth::data {
namespace {

std::optional<std::size_t> columnIndexForKey(std::string_view key)
{
    // Only the item keys are searched, so a row with the key "general" or "item" is refused as an
    // unknown column.
    const auto items = std::span(kCatalogColumnKeys).first<kItemColumnCount>();
    const auto found = std::ranges::find(items, key);
    if (found == items.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - items.begin());
}

std::optional<int> parseId(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end test is what refuses
    // "12a". An empty field or a value too large for int sets error, and "-1" parses but fails the
    // sign test.
    if (error != std::errc{} || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

[[noreturn]] void throwBadLine(std::size_t lineNumber, std::string_view why)
{
    throw std::invalid_argument("item catalog line " + std::to_string(lineNumber) + ": " + std::string(why));
}

// Splits "a<TAB>b<TAB>c" into its three fields; nullopt for any other number of fields.
std::optional<std::array<std::string_view, 3>> splitRow(std::string_view line)
{
    std::array<std::string_view, 3> fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t tab = line.find('\t');
        const bool last = i + 1 == fields.size();
        // The first two fields must end at a tab and the third must not. "a<TAB>b" fails at the
        // second field for want of a tab, and a fourth field fails at the third, where a tab is
        // still found.
        if (last != (tab == std::string_view::npos)) {
            return std::nullopt;
        }
        fields[i] = line.substr(0, tab);
        line.remove_prefix(last ? line.size() : tab + 1);
    }
    return fields;
}

bool isBlank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The weapons that follow the file's weapon rows: every weapon the name table names (its 未知 tiers excepted),
// and the pool's special weapons, which the name table does not name. All in ascending id.
std::vector<NamedId> namedWeapons()
{
    std::vector<NamedId> weapons;
    for (int id = 0; id < kWeaponIdBound; ++id) {
        const std::string_view name = weaponNameForId(id);
        if (!name.empty() && !isUnknownName(name)) {
            weapons.push_back({name, id});
        }
    }
    for (const NamedId& poolWeapon : weaponPool()) {
        const std::string_view tableName = weaponNameForId(poolWeapon.id);
        // The reverse of the test in the loop above, so no id is taken from both sources. Pool ids
        // beyond the table have an empty name there and are taken too.
        if (tableName.empty() || isUnknownName(tableName)) {
            weapons.push_back(poolWeapon);
        }
    }
    // The pool's weapons were appended behind the table's, so ascending order has to be restored.
    std::ranges::stable_sort(weapons, {}, &NamedId::id);
    return weapons;
}

const detail::CatalogColumns& loadedCatalog()
{
    // If parsing throws, the static stays unset and the next call parses again.
    static const detail::CatalogColumns catalog = [] {
        detail::CatalogColumns columns = detail::parseItemCatalog(detail::itemCatalogText());
        auto& weaponColumn = columns[static_cast<std::size_t>(CatalogColumn::Weapon)];
        // Appended after the sort and after the file's rows, so the empty slot from the file stays
        // first.
        std::ranges::copy(namedWeapons(), std::back_inserter(weaponColumn));
        return columns;
    }();
    return catalog;
}

}  // namespace

std::span<const NamedId> catalogColumn(CatalogColumn column)
{
    const auto index = static_cast<std::size_t>(column);
    // The index is tested first: General and Item give an empty span without loading the catalog.
    // Other spans view the static columns and stay valid.
    return index < kItemColumnCount ? std::span<const NamedId>(loadedCatalog()[index]) : std::span<const NamedId>();
}

namespace detail {

CatalogColumns parseItemCatalog(std::string_view text)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }

    CatalogColumns columns;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // The last line may lack a newline. npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++lineNumber;

        // Has to come before the blank test and the split: a lone '\r' is not blank to isBlank,
        // and an id read as "7\r" would be refused.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // Skipped lines have been counted already, so reported numbers match the file. A '#' after
        // leading spaces does not make a comment; such a line is split like a row.
        if (isBlank(line) || line.starts_with('#')) {
            continue;
        }
        const auto fields = splitRow(line);
        if (!fields) {
            throwBadLine(lineNumber, "expected column, name and id separated by tabs");
        }
        const auto [key, name, idText] = *fields;
        const auto column = columnIndexForKey(key);
        if (!column) {
            throwBadLine(lineNumber, "unknown column \"" + std::string(key) + "\"");
        }
        if (name.empty()) {
            throwBadLine(lineNumber, "empty name");
        }
        const auto id = parseId(idText);
        if (!id) {
            throwBadLine(lineNumber, "id \"" + std::string(idText) + "\" is not a non-negative decimal");
        }
        columns[*column].push_back({name, *id});
    }
    return columns;
}

}  // namespace detail

}  // namespace korvanth::data
