// Lifting the story locks, as one table for every front end's tests.
#pragma once

#include <filesystem>
#include <string>

#include "support/fixtures.h"

namespace korvanth::test {

struct UnlockCase {
    const char* what;
    const char* fixture;
    const char* changes;  // what Ruby reads changed afterwards, as JSON; "": not a byte changes
    const char* refused;  // a part of the refusal's text; "": the unlock is done
};

inline constexpr UnlockCase kUnlockCases[] = {
    {"three joins and a removal", "locked", R"({"cant_join": [1, 1, 1], "cant_remove": [1]})", ""},
    {"long-form entries", "locked_long_forms", R"({"cant_join": [1, 1], "cant_remove": [1]})", ""},
    {"a long-form join and no removal", "locked_long_join", R"({"cant_join": [1, 1], "cant_remove": []})", ""},
    {"both arrays empty", "typical", "", ""},
    {"no join array", "no_join_locks", R"({"cant_remove": [1, 1]})", ""},
    {"no lock arrays", "no_locks", "", "剧情锁定数据"},
};

// What is amiss after a front end's unlock of the case's save (`done`: it said the unlock
// was done; `said`: its words): empty when it did the unlock or refused it as the case says,
// and the save holds the bytes it held before or exactly the case's changes.
inline std::string unlockAmiss(const UnlockCase& c, bool done, const std::string& said,
                               const std::filesystem::path& before, const std::filesystem::path& after)
{
    if (*c.refused != '\0' && (done || said.find(c.refused) == std::string::npos)) {
        return "not refused with \"" + std::string(c.refused) + "\": " + said;
    }
    if (*c.refused == '\0' && !done) {
        return "refused: " + said;
    }
    if (*c.changes == '\0') {
        return readBytes(after) == readBytes(before) ? "" : "the save's bytes changed";
    }
    const Verdict verdict = rubyCheck(before, after, json::parse(c.changes));
    return verdict.same ? "" : verdict.report;
}

}  // namespace korvanth::test
