// The ranges the editor keeps the values it writes in. The window's boxes and the
// headless command clamp to the same bounds.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/fixnum.h"

namespace korvanth {

struct Bounds {
    std::int64_t low;
    std::int64_t high;

    [[nodiscard]] constexpr std::int64_t clamp(std::int64_t v) const noexcept { return std::clamp(v, low, high); }
    [[nodiscard]] constexpr bool holds(std::int64_t v) const noexcept { return v >= low && v <= high; }
};

inline constexpr Bounds kGoldBounds{0, 999999};
inline constexpr Bounds kTrainingBounds{0, 16777215};  // the largest value of the three-byte form
inline constexpr Bounds kTalentBounds{0, 90};
inline constexpr Bounds kAttributeBounds{0, 100};
inline constexpr Bounds kLevelBounds{1, 50};
// Any integer a save holds where the editor writes one (a count, say): Ruby's four-byte form.
inline constexpr Bounds kIntegerBounds{kFixnumMin, kFixnumMax};
// An id or a general's code: none is negative.
inline constexpr Bounds kIdBounds{0, kFixnumMax};

}  // namespace korvanth

namespace korvanth {

// Skills a general can be given by adding.
inline constexpr int kSkillListLimit = 50;

// The most of one weapon the inventory panel gives.
inline constexpr std::int64_t kWeaponQuantityMax = 99;

}  // namespace korvanth
