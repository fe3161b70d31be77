#pragma once

// project
#include "data/named_id.h"

// std
#include <cstdint>
#include <span>
#include <string_view>

namespace korvanth::data {

// The game's names for generals and weapons. All texts are UTF-8 views into static storage; nothing here
// changes at run time.

// Rosters name a general by its game id; pools and lists show the general's code, the last byte of the
// member's integer: id + 5 for ids up to 122 (the one-byte form), the id itself above (the form 01 id).
[[nodiscard]] constexpr int codeForGameId(std::int64_t id) noexcept
{
    return id >= 1 && id <= 122 ? static_cast<int>(id + 5) : static_cast<int>(id);
}
[[nodiscard]] constexpr std::int64_t gameIdForCode(int code) noexcept
{
    return code >= 6 && code < 123 ? code - 5 : code;
}

// Weapon ids run below this bound; weaponNameForId names no id at or above it.
inline constexpr int kWeaponIdBound = 600;

// True for the game's "unknown" names: "未知" itself, its tiers ("未知·锻") and the numbered placeholders
// ("未知1" … "未知38") that stand for roster codes without a general.
[[nodiscard]] constexpr bool isUnknownName(std::string_view name) noexcept
{
    return name.starts_with("未知");
}

// The 58 generals the record search looks for in a save, in search order (刘备 first, 文鸯 last). This order
// is the row order of the general list.
[[nodiscard]] std::span<const std::string_view> generalSearchNames() noexcept;

// The name shown for a roster code: codes 7..100, 214 and 215 are listed (codes 7..100 without a general
// give "未知1" … "未知38"); any other code, negative or above 255 included, gives "未知"
// (kUnlistedGeneralName).
[[nodiscard]] std::string_view generalNameForCode(int code) noexcept;
inline constexpr std::string_view kUnlistedGeneralName = "未知";

// The name shown for a weapon id in the inventory; the empty text for an id without a name (every multiple
// of five except 470 and 475, anything below 11 or at or above kWeaponIdBound).
[[nodiscard]] std::string_view weaponNameForId(int id) noexcept;

// The general pool offered by the party and formation-office pages: every listed roster code whose name is
// not an "unknown" placeholder, with its name, in ascending code (58 entries, 刘备 7 … 文鸯 215).
[[nodiscard]] std::span<const NamedId> generalPool() noexcept;

}  // namespace korvanth::data
