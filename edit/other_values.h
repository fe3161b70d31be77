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
// body it replaces: the party object's own instance variables, found by walking the
// dump the game loads its state from (the file's last), again after each value, since a
// body can change length. A value is clamped to its bounds. Gold
// and the training value are written in the three-byte form, the talent limit in Ruby's
// own form.
//
// Only a value that changes is written: one equal to what the save holds (after
// clamping, or as it stands when it lies outside the writable range, a negative gold,
// say) keeps its bytes exactly. Fails, leaving the image untouched, when a value asked
// for has no integer in the save to write to (ValueNotWritable: its marker is missing,
// or the save holds another kind of value there) or its bytes run past the end.
[[nodiscard]] Status writeOtherValues(SaveImage& image, const OtherValues& values);

}  // namespace korvanth
