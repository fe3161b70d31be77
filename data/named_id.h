#pragma once

// std
#include <string_view>

namespace korvanth::data {

// A display name with the game's number for it: a general's roster code, a weapon id, an item or skill id.
// The name is UTF-8 and views static storage, so it stays valid for the life of the program.
struct NamedId {
    std::string_view name;
    int id = 0;

    friend constexpr bool operator==(const NamedId&, const NamedId&) = default;
};

}  // namespace korvanth::data
