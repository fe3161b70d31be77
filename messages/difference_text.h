// What differs between two saves (load/save_diff.h), in the player's words: one line a
// difference, "金钱：5000 → 6000", with the names of the catalog given.
#pragma once

#include <string>
#include <vector>

#include "data/catalog.h"
#include "load/save_diff.h"

namespace korvanth {

[[nodiscard]] std::string differenceText(const data::Catalog& catalog, const SaveDifference& difference);

// Every difference a line; "没有差异。" when there is none.
[[nodiscard]] std::string differencesText(const data::Catalog& catalog, const std::vector<SaveDifference>& differences);

}  // namespace korvanth
