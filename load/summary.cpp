/*
 * Looks up six markers in the index and decodes the integer at each one's position; a value that
 * cannot be read comes out empty and leaves the other five as they are.
 */
#include "load/summary.h"

#include "core/fixnum.h"

namespace korvanth {

std::optional<std::int64_t> readMarkedInteger(const SaveImage& image, const MarkerIndex& markers, Marker marker)
{
    const auto pos = markers.valuePos(marker);
    if (!pos) {
        return std::nullopt;
    }
    const auto fixnum = decodeFixnumAt(image, *pos);
    if (!fixnum) {
        return std::nullopt;
    }
    return fixnum->value;
}

SaveSummary readSummary(const SaveImage& image, const MarkerIndex& markers)
{
    const auto read = [&](Marker marker) { return readMarkedInteger(image, markers, marker); };
    // Designated initialisers have to follow the order in which SaveSummary declares its fields.
    return SaveSummary{
        .partyCount = read(Marker::Actors),
        .battleMembersCount = read(Marker::BattleMembers),
        .officeCount = read(Marker::Actors2),
        .gold = read(Marker::Gold),
        .training = read(Marker::Expbook),
        .talentLimit = read(Marker::JmSizeMax),
    };
}

}  // namespace korvanth
