// Gold, training value and talent limit, written back into a save image.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/marker_index.h"
#include "core/result.h"
#include "edit/limits.h"
#include "load/summary.h"

namespace korvanth {

// The values to write; an empty one is left as the save holds it.
struct OtherValues {
    std::optional<std::int64_t> gold;
    std::optional<std::int64_t> training;
    std::optional<std::int64_t> talentLimit;
};

// The three values, in the order they are written: where each lies, what the player and the
// command call it, its bounds, and the form its bytes are written in.
struct OtherValueField {
    Marker marker;
    SavePart part;
    std::string_view name;  // as the player reads it
    std::string_view key;   // the command's option
    Bounds bounds;
    bool threeByteForm;                                // else Ruby's own form
    std::optional<std::int64_t> OtherValues::*value;   // the value to write
    std::optional<std::int64_t> SaveSummary::*loaded;  // the value the save holds
};

inline constexpr std::array<OtherValueField, 3> kOtherValueFields{{
    {Marker::Gold, SavePart::Gold, "金钱", "gold", kGoldBounds, true, &OtherValues::gold, &SaveSummary::gold},
    {Marker::Expbook, SavePart::Training, "练兵值", "training", kTrainingBounds, true, &OtherValues::training,
     &SaveSummary::training},
    {Marker::JmSizeMax, SavePart::TalentLimit, "天赋数上限", "talent", kTalentBounds, false, &OtherValues::talentLimit,
     &SaveSummary::talentLimit},
}};

// Writes gold, the training value and the talent limit, each over the whole body it
// replaces: the party object's own instance variables, where markers (the index of this
// very image, from the walk of the dump the game loads its state from) puts them. A value
// is clamped to its bounds. Gold and the training value are written in the three-byte
// form, the talent limit in Ruby's own form.
//
// Only a value that changes is written: one equal to what the save holds (after
// clamping, or as it stands when it lies outside the writable range, a negative gold,
// say) keeps its bytes exactly. Fails, leaving the image untouched, when a value asked
// for has no integer in the save to write to (ValueNotWritable: its marker is missing,
// or the save holds another kind of value there) or its bytes run past the end.
[[nodiscard]] Status writeOtherValues(SaveImage& image, const MarkerIndex& markers, const OtherValues& values);

}  // namespace korvanth
