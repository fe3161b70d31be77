#pragma once

// project
#include "data/named_id.h"

// std
#include <span>

namespace korvanth::data {

// The 98 weapons the weapon panel offers for adding to the inventory, in panel order: each class's top-tier
// weapons followed by its one special weapon (双股剑 578 … 八荒斧 583), from 短剑·真 14 to 落日弓 581.
// The panel's texts are its own: some differ from weaponNameForId for the same id (七星剑·真 73, 青缸剑·真 74,
// 玄铁斧·真 434, and the special weapons, which the weapon name table knows only as 未知 tiers or not at all).
[[nodiscard]] std::span<const NamedId> weaponPool() noexcept;

}  // namespace korvanth::data
