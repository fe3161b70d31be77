// Gold, training value and talent limit, written back into a save image.
#pragma once

#include <cstdint>
#include <optional>

#include "core/marker_index.h"
#include "core/result.h"

namespace korvanth {

// The values to write; an empty one is left as the save holds it.
struct OtherValues {
    std::optional<std::int64_t> gold;
    std::optional<std::int64_t> training;
    std::optional<std::int64_t> talentLimit;
};

// Writes gold, then the training value, then the talent limit, each over the whole
// body it replaces; the markers are found again after each value, since a body can
// change length. A value is clamped to its bounds. Gold and the training value are
// written in the three-byte form, the talent limit in Ruby's own form.
//
// A value whose marker is missing is skipped. A value equal to what the save holds
// but outside the writable range (a negative gold, say) is left exactly as it is.
// Fails, leaving the image untouched, when a value's bytes run past the end.
[[nodiscard]] Status writeOtherValues(SaveImage& image, const OtherValues& values);

}  // namespace korvanth
