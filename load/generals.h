// Reading the generals of a save: every record the locator accepts, in the order of the
// name table, with its attributes, level, equipment and skills.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/record_layout.h"
#include "core/save_image.h"
#include "load/equipment_slots.h"

namespace korvanth {

inline constexpr std::size_t kAttributeCount = 6;  // 武 技 智 防 速 攻

// What the editor shows and edits of a general. Values are as the game reads them.
struct GeneralValues {
    std::array<std::int64_t, kAttributeCount> attributes{};
    std::int64_t level = 0;
    std::array<std::int64_t, kEquipmentSlots> equipment{};
    std::vector<std::int64_t> skills;

    friend bool operator==(const GeneralValues&, const GeneralValues&) = default;
};

// Where a record's values lie in the save image (absolute positions), as found at load.
struct GeneralLayout {
    std::optional<Pos> attributeArray;  // the 5B of the eight-element parameter array; elements 3..8 are the attributes
    std::optional<Pos> levelBody;
    std::array<std::optional<Pos>, kEquipmentSlots> equipmentBody{};
    std::optional<Pos> skillArray;  // the count byte of the skill array
    int skillArrayLength = 0;       // count and elements, in bytes

    // Every place the writer changes was found.
    [[nodiscard]] bool complete() const noexcept;

    [[nodiscard]] Pos attributeBody(std::size_t k) const noexcept
    {
        return *attributeArray + parameterBodyOffset(kFirstAttributeElement + static_cast<int>(k));
    }
};

struct GeneralRecord {
    std::string name;  // UTF-8
    Pos position = 0;  // the first byte of the name
    GeneralValues values;
    GeneralLayout layout;
};

// Reads the record whose name starts at namePos (an occurrence the locator accepted).
// Values that cannot be found are left 0 or empty, and the layout says so.
[[nodiscard]] GeneralRecord readGeneralRecord(const SaveImage& image, std::string name, Pos namePos);

// Every accepted record of every general named, from `from` on (the start of the dump the
// game loads its state from), in the order of the names and, for one general, in file
// order: as many as the save holds. Pass each name once (one listed twice gives its
// records twice); the record test guards every hit.
[[nodiscard]] std::vector<GeneralRecord> readGenerals(const SaveImage& image, std::span<const std::string> names,
                                                      Pos from = 0);

}  // namespace korvanth
