// The five equipment slots of a general: where the record holds each, which catalog column
// names its items, the key the command and its JSON use, and the name the player reads.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/record_layout.h"
#include "data/item_catalog.h"

namespace korvanth {

struct EquipmentSlot {
    RecordField field;           // the record's link to the slot's item id
    data::CatalogColumn column;  // the items the slot offers
    std::string_view label;      // as messages name the slot

    // The slot's key in the command's options and in its JSON: the catalog column's key.
    [[nodiscard]] constexpr std::string_view key() const noexcept { return data::catalogColumnKey(column); }
};

inline constexpr std::array<EquipmentSlot, 5> kEquipmentSlotTable{{
    {RecordField::Weapon, data::CatalogColumn::Weapon, "兵器"},
    {RecordField::Shield, data::CatalogColumn::Shield, "盾牌"},
    {RecordField::Helmet, data::CatalogColumn::Helmet, "头盔"},
    {RecordField::Armour, data::CatalogColumn::Armour, "盔甲"},
    {RecordField::Accessory, data::CatalogColumn::Accessory, "饰品"},
}};

inline constexpr std::size_t kEquipmentSlots = kEquipmentSlotTable.size();

[[nodiscard]] constexpr const EquipmentSlot& equipmentSlot(std::size_t slot) noexcept
{
    return kEquipmentSlotTable[slot];
}

[[nodiscard]] constexpr data::CatalogColumn equipmentColumn(std::size_t slot) noexcept
{
    return kEquipmentSlotTable[slot].column;
}

}  // namespace korvanth
