// Lifting the story locks, as one table for every front end's tests.
#pragma once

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

}  // namespace korvanth::test
