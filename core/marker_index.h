// The nine instance-variable names the editor finds its values by, and where each
// first occurs in a save image.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/save_image.h"

namespace korvanth {

enum class Marker : std::uint8_t {
    Actors,         // the party array
    BattleMembers,  // the battle-members array
    Items,          // end bound of the battle-members array
    Actors2,        // the formation-office array
    Weapons,        // the weapon hash
    Armors,         // end bound of the weapon hash
    Gold,
    Expbook,    // training value
    JmSizeMax,  // talent limit
};

// A marker: the bytes searched for, and where the value it leads to lies.
struct MarkerPattern {
    Marker marker;
    std::string_view field;  // the name under which tools print the position
    std::string_view text;   // the bytes searched, as ASCII
    int valueOffset;         // distance from the marker to the value it leads to (a count or body byte); 0: none
};

// In search order. The value offsets: the count byte of an array or hash, or the
// first body byte of an integer.
inline constexpr std::array<MarkerPattern, 9> kMarkers{{
    {Marker::Actors, "actorsPos", "@actors[", 8},
    {Marker::BattleMembers, "battleMembersPos", "@initialize_battle_members", 27},
    {Marker::Items, "itemsPos", "@items{", 0},
    {Marker::Actors2, "actors2Pos", "@actors2", 9},
    {Marker::Weapons, "weaponsPos", "@weapons", 9},
    {Marker::Armors, "armorsPos", "@armors", 0},
    {Marker::Gold, "goldPos", "@goldi", 6},
    {Marker::Expbook, "expbookPos", "@expbooki", 9},
    {Marker::JmSizeMax, "jmSizeMaxPos", "@jm_size_maxi", 13},
}};

[[nodiscard]] constexpr const MarkerPattern& markerPattern(Marker marker) noexcept
{
    return kMarkers[static_cast<std::size_t>(marker)];
}

// Where each marker first occurs, from a position on (the start of the dump the game
// loads its state from). Positions are file positions. A marker that does not occur has
// no position, and nothing may be read or written at a place derived from it.
class MarkerIndex {
public:
    [[nodiscard]] static MarkerIndex build(const SaveImage& image, Pos from = 1);

    [[nodiscard]] std::optional<Pos> operator[](Marker marker) const noexcept
    {
        return positions_[static_cast<std::size_t>(marker)];
    }

    // The position of the value the marker leads to (see MarkerPattern::valueOffset).
    [[nodiscard]] std::optional<Pos> valuePos(Marker marker) const noexcept;

    [[nodiscard]] bool none() const noexcept;

private:
    std::array<std::optional<Pos>, kMarkers.size()> positions_{};
};

}  // namespace korvanth
