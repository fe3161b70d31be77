// What differs between two saves (load/save_diff.h), in the player's words: one line a
// difference, "金钱：5000 → 6000", with the names of the catalog given.
#pragma once

#include <string>
#include <vector>

#include "data/catalog.h"
#include "load/save_diff.h"

namespace korvanth {

[[nodiscard]] std::string differenceText(const data::Catalog& catalog, const SaveDifference& difference);

// Every difference a line; "没有差异。" when there is none. A side holding a value that
// cannot be read says so, with why: "金钱：5000 → （无法读取：类型不对）".
[[nodiscard]] std::string differencesText(const data::Catalog& catalog, const std::vector<SaveDifference>& differences);

// The same, or why the two saves cannot be compared.
[[nodiscard]] std::string comparisonText(const data::Catalog& catalog,
                                         const Result<std::vector<SaveDifference>>& differences);

// Why a value of the party is not read, in the player's words: 类型不对 ...
[[nodiscard]] std::string unreadText(Unread why);

}  // namespace korvanth
