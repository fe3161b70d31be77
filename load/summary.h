// The summary values of a save: roster counts, gold, training value and talent limit.
#pragma once

#include <cstdint>
#include <optional>

#include "core/marker_index.h"

namespace korvanth {

// Each value is empty when its marker is missing or its bytes run past the end.
struct SaveSummary {
    std::optional<std::int64_t> partyCount;
    std::optional<std::int64_t> battleMembersCount;
    std::optional<std::int64_t> officeCount;
    std::optional<std::int64_t> gold;
    std::optional<std::int64_t> training;
    std::optional<std::int64_t> talentLimit;
};

// The integer a marker leads to (a count byte or an integer body), in any form.
[[nodiscard]] std::optional<std::int64_t> readMarkedInteger(const SaveImage& image, const MarkerIndex& markers,
                                                            Marker marker);

[[nodiscard]] SaveSummary readSummary(const SaveImage& image, const MarkerIndex& markers);

}  // namespace korvanth
