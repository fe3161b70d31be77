// Writing the generals' attributes, equipment and skills back into a save image.
#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "load/generals.h"

namespace korvanth {

struct GeneralsWritten {
    // Generals with changes that could not be written because their record was not
    // read whole; every other general was written.
    std::vector<std::string> notWritten;
};

// Writes what changed between each record's values as loaded and edited[i], the new
// values of generals[i]: the six attributes (clamped to 0..100), the five equipment ids
// and the skill list. A value that did not change keeps its bytes. All positions are
// those found at load, so the image must be the one the records were read from.
// Equipment ids above 122 take the form 02 lo hi; everything else Ruby's own form.
[[nodiscard]] Result<GeneralsWritten> writeGenerals(SaveImage& image, const std::vector<GeneralRecord>& generals,
                                                    const std::vector<GeneralValues>& edited);

// The body written for a changed equipment id.
[[nodiscard]] Bytes encodeEquipmentId(std::int64_t id);

}  // namespace korvanth
