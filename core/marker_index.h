// The party object of a save and the nine instance variables of it that the editor finds
// its values by. The party object is found by walking the structure of the dump the game
// loads its state from (the file's last), never by searching bytes: an earlier object
// with an instance variable of the same name, or a String holding those bytes, is never
// taken for it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/marshal_types.h"
#include "core/result.h"
#include "core/save_image.h"

namespace korvanth {

enum class Marker : std::uint8_t {
    Actors,         // the party array
    BattleMembers,  // the battle-members array
    Items,
    Actors2,  // the formation-office array
    Weapons,  // the weapon hash
    Armors,
    Gold,
    Expbook,    // training value
    JmSizeMax,  // talent limit
};

// A marker: the party's instance variable, and the kind its value must be to be read.
struct MarkerPattern {
    Marker marker;
    std::string_view field;           // the name under which tools print the position
    std::string_view ivar;            // the instance variable's name
    std::optional<MarshalType> kind;  // the value's type; none: the value is never read
    bool roster;                      // a roster: the party object is the object that holds these
};

inline constexpr std::array<MarkerPattern, 9> kMarkers{{
    {Marker::Actors, "actorsPos", "@actors", MarshalType::Array, true},
    {Marker::BattleMembers, "battleMembersPos", "@initialize_battle_members", MarshalType::Array, true},
    {Marker::Items, "itemsPos", "@items", MarshalType::Hash, false},
    {Marker::Actors2, "actors2Pos", "@actors2", MarshalType::Array, true},
    {Marker::Weapons, "weaponsPos", "@weapons", MarshalType::Hash, false},
    {Marker::Armors, "armorsPos", "@armors", MarshalType::Hash, false},
    {Marker::Gold, "goldPos", "@gold", MarshalType::Fixnum, false},
    {Marker::Expbook, "expbookPos", "@expbook", MarshalType::Fixnum, false},
    {Marker::JmSizeMax, "jmSizeMaxPos", "@jm_size_max", MarshalType::Fixnum, false},
}};

[[nodiscard]] constexpr const MarkerPattern& markerPattern(Marker marker) noexcept
{
    return kMarkers[static_cast<std::size_t>(marker)];
}

// Where an instance variable of an object lies. Positions are file positions.
struct IvarPlace {
    Pos name = 0;              // the type byte of its name (':' defining the symbol, or ';' linking to it)
    std::optional<Pos> value;  // the type byte of its value; none when the walk stopped before it
    std::optional<Pos> end;    // right after the value's last byte; none when the value was cut off
    MarshalType type = MarshalType::Nil;
};

// The object of the state dump that holds the rosters: of the objects holding at least one
// roster instance variable, the one holding the most of the nine. Two objects holding as
// many are no party object: the editor does not guess between them.
struct PartyObject {
    Pos at = 0;                                            // its type byte 'o'
    std::vector<std::pair<std::string, IvarPlace>> ivars;  // in the order of the dump

    // The instance variable of that name; of one a dump names twice, the last, which is the
    // value Ruby keeps.
    [[nodiscard]] std::optional<IvarPlace> ivar(std::string_view name) const;
};

// What one walk of a save finds.
struct SaveStructure {
    Pos stateStart = 0;  // where the last dump begins
    std::optional<PartyObject> party;
    // The state dump names one of the nine instance variables: it is a save of this game,
    // also when it is cut short or broken before its party object can be told (its bytes
    // then hold one of the names; no value is ever read from them).
    bool namesPartyIvars = false;
    // Whether the whole image is complete Marshal dumps the game's loader reads: the verdict
    // of checkMarshalStructure, from the same walk.
    Status loadable = success();
};

// Walks the image once. A walk that stops at a fault finds what it read up to the fault
// (and says so in `loadable`); an instance variable whose value was cut off has no end.
[[nodiscard]] SaveStructure readSaveStructure(ByteView image);

// The nine instance variables of the party object.
class MarkerIndex {
public:
    // Walks the image for its party object.
    [[nodiscard]] static MarkerIndex build(const SaveImage& image);
    [[nodiscard]] static MarkerIndex of(const SaveStructure& structure);

    // Where the instance variable's name stands in the party object.
    [[nodiscard]] std::optional<Pos> operator[](Marker marker) const noexcept;

    // The byte after the value's type byte (an integer's first body byte, an array's or hash's
    // count), when the value is of the marker's kind.
    [[nodiscard]] std::optional<Pos> valuePos(Marker marker) const noexcept;
    // Right after the value's last byte, when the value is of the marker's kind.
    [[nodiscard]] std::optional<Pos> valueEnd(Marker marker) const noexcept;

    [[nodiscard]] const std::optional<PartyObject>& party() const noexcept { return party_; }

    // Neither a party object nor any of its instance variables' names: no save of this game.
    [[nodiscard]] bool none() const noexcept;

private:
    std::optional<PartyObject> party_;
    std::array<std::optional<IvarPlace>, kMarkers.size()> places_{};
    bool named_ = false;
};

}  // namespace korvanth
