// The party object of a save and the nine instance variables of it that the editor finds
// its values by. The party object is the one the game loads as its party: the `:party`
// entry of the Hash that the dump the game loads its state from (the file's last) holds,
// found by walking that dump's structure, never by searching bytes. Another object with
// instance variables of the same names (a general's own @gold, an object in the party's own
// @last_item, in the map or the system, another party of a multi-party game), or a String
// holding those bytes, is never taken for it.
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
};

inline constexpr std::array<MarkerPattern, 9> kMarkers{{
    {Marker::Actors, "actorsPos", "@actors", MarshalType::Array},
    {Marker::BattleMembers, "battleMembersPos", "@initialize_battle_members", MarshalType::Array},
    {Marker::Items, "itemsPos", "@items", MarshalType::Hash},
    {Marker::Actors2, "actors2Pos", "@actors2", MarshalType::Array},
    {Marker::Weapons, "weaponsPos", "@weapons", MarshalType::Hash},
    {Marker::Armors, "armorsPos", "@armors", MarshalType::Hash},
    {Marker::Gold, "goldPos", "@gold", MarshalType::Fixnum},
    {Marker::Expbook, "expbookPos", "@expbook", MarshalType::Fixnum},
    {Marker::JmSizeMax, "jmSizeMaxPos", "@jm_size_max", MarshalType::Fixnum},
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

// The party object: where it is and its instance variables.
struct PartyObject {
    Pos at = 0;                                            // its type byte 'o'
    std::vector<std::pair<std::string, IvarPlace>> ivars;  // in the order of the dump

    // The instance variable of that name; of one a dump names twice, the last, which is the
    // value Ruby keeps.
    [[nodiscard]] std::optional<IvarPlace> ivar(std::string_view name) const;
};

// What the contents Hash of the last dump holds under `:party`.
enum class PartyEntry : std::uint8_t {
    None,         // no such entry: the dump is no Hash, has no `:party` key, or the walk stopped before it
    Object,       // an object, in place or through an object link
    NotAnObject,  // another value (a number, a String, nil, an Array ...)
};

// What one walk of a save finds.
struct SaveStructure {
    Pos stateStart = 0;  // where the last dump begins
    PartyEntry partyEntry = PartyEntry::None;
    // The party object, when partyEntry is Object, with what was read of it: in a save cut
    // short inside it, the instance variables up to the cut (a value cut off has no end).
    std::optional<PartyObject> party;
    // Whether this is a save of this game (see readSaveStructure), whole or damaged.
    bool ofThisGame = false;
    // Whether the whole image is complete Marshal dumps the game's loader reads: the verdict
    // of checkMarshalStructure, from the same walk, its failure saying how the bytes are
    // damaged (Failure::damage) at a position inside the image.
    Status loadable = success();
};

// Walks the image once. A walk that stops at a fault finds what it read up to the fault
// (and says so in `loadable`); an instance variable whose value was cut off has no end.
//
// A save of this game is one whose last dump is a Hash holding a `:party` key, as the
// game's contents are. A save damaged on the way (cut short, broken, followed by stray
// bytes) may never show that key, so a damaged image counts as one when the walk reached
// such a key in any dump, or when the last dump is a Hash whose first key is a Symbol (the
// shape of the game's contents and of its save header), or when the last dump's bytes name
// one of the party's instance variables. Anything else (a file of another kind, a complete
// dump of other data) is no save of this game.
[[nodiscard]] SaveStructure readSaveStructure(ByteView image);

// The nine instance variables of the party object.
class MarkerIndex {
public:
    // Walks the image for its party object.
    [[nodiscard]] static MarkerIndex build(const SaveImage& image);
    // The index of the party object a walk found, if it found one.
    [[nodiscard]] static MarkerIndex of(const SaveStructure& structure);

    // Where the instance variable's name stands in the party object.
    [[nodiscard]] std::optional<Pos> operator[](Marker marker) const noexcept;

    // The byte after the value's type byte (an integer's first body byte, an array's or hash's
    // count), when the value is of the marker's kind.
    [[nodiscard]] std::optional<Pos> valuePos(Marker marker) const noexcept;
    // Right after the value's last byte, when the value is of the marker's kind.
    [[nodiscard]] std::optional<Pos> valueEnd(Marker marker) const noexcept;

    [[nodiscard]] const std::optional<PartyObject>& party() const noexcept { return party_; }

    // No party object: nothing of the party can be read or written.
    [[nodiscard]] bool none() const noexcept { return !party_; }

private:
    std::optional<PartyObject> party_;
    std::array<std::optional<IvarPlace>, kMarkers.size()> places_{};
};

// Why the value of an instance variable of the party is not read.
enum class Unread : std::uint8_t {
    NotFound,   // the party has no such instance variable
    OtherKind,  // its value is of another kind than the editor reads (a Float for gold, a Hash for the party)
    CutOff,     // its bytes run past the end of the file
    Malformed,  // of the right kind, but holding what the editor does not read (a text among the members)
};

// Why the party's instance variable `name`, whose value must be of `kind`, reads as nothing
// once the reader of its value has failed: the party lacks it, its value is of another kind
// or cut off, or (of the right kind and whole) it holds what the reader does not read.
[[nodiscard]] Unread unreadReason(const MarkerIndex& markers, std::string_view name, MarshalType kind);

}  // namespace korvanth
