// Where the parts of a general's record lie, counted from the first byte of the general's
// name. The save is never parsed: the record's instance variables are found by counting
// the symbol links (3B) that open them, from the name on. This is the one table of those
// places; the record locator and the general reader both read it.
#pragma once

#include <array>
#include <cstddef>

#include "core/bytes.h"
#include "core/marshal_types.h"

namespace korvanth {

// The windows around a name that the record test and the reader look at.
inline constexpr int kHeadLength = 100;   // bytes before the name searched for the parameter array
inline constexpr int kBodyLength = 500;   // bytes from the name on searched for links
inline constexpr int kProbeLength = 300;  // bytes from the name on searched for the skill-list link
inline constexpr int kLinksTried = 99;    // links examined from the n-th on by an anchored search

// The parameter array in the head: 5B 0D and eight elements, each 69 and a one-byte body.
// Elements 3..8 are the six attributes 武 技 智 防 速 攻.
inline constexpr Byte kParameterCountByte = 0x0D;  // 8 in the one-byte form
inline constexpr int kParameterCount = 8;
inline constexpr int kFirstAttributeElement = 3;  // 1-based
inline constexpr int kParameterArrayLength = 2 + 2 * kParameterCount;

// How far element e's one-byte body (e from 1) lies after the array's 5B.
[[nodiscard]] constexpr int parameterBodyOffset(int element) noexcept
{
    return 2 * element + 1;
}

enum class RecordField : std::uint8_t { Level, Weapon, Shield, Helmet, Armour, Accessory, SkillList };

// A field's instance variable: from the firstLink-th link on, the first link followed by the
// anchor byte exactly anchorDistance bytes later opens it, and its value (an integer body, or
// the skill array's count) starts valueOffset bytes after the link.
struct RecordLink {
    RecordField field;
    int firstLink;
    Byte anchor;
    int anchorDistance;
    int valueOffset;
};

inline constexpr std::array<RecordLink, 7> kRecordLinks{{
    // 3B k 69 body, and the next instance variable's link right after the one-byte body.
    {RecordField::Level, 11, typeByte(MarshalType::SymbolLink), 4, 3},
    // Each equipment object: its class link, @class, then @item_id: 3B k1 k2 69 body.
    {RecordField::Weapon, 16, typeByte(MarshalType::Fixnum), 3, 4},
    {RecordField::Shield, 19, typeByte(MarshalType::Fixnum), 3, 4},
    {RecordField::Helmet, 22, typeByte(MarshalType::Fixnum), 3, 4},
    {RecordField::Armour, 25, typeByte(MarshalType::Fixnum), 3, 4},
    {RecordField::Accessory, 28, typeByte(MarshalType::Fixnum), 3, 4},
    // @skills: 3B k1 k2 5B count, then the first skill, always 4 (69 09); the whole shape is
    // tested (findSkillListLink), the anchor only starts it.
    {RecordField::SkillList, 29, typeByte(MarshalType::Array), 3, 4},
}};

[[nodiscard]] constexpr const RecordLink& recordLink(RecordField field) noexcept
{
    return kRecordLinks[static_cast<std::size_t>(field)];
}

// The first skill of every general, whose body 09 the record test looks for.
inline constexpr Byte kFirstSkillBody = 0x09;

}  // namespace korvanth
