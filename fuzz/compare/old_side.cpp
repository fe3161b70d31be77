// The other revision's walker: compiled with its own core/ headers first on the include path
// and its namespace renamed (-Dkorvanth=korvanth_old), beside this tree's.
#include "fuzz/compare/trace_visitor.h"
#include "fuzz/compare/walk_trace.h"

namespace walk_trace {

Outcome walkOld(const std::uint8_t* data, std::size_t size, bool logged)
{
    Outcome outcome;
    Hasher hasher;
    hasher.log = logged ? &outcome.logged : nullptr;
    outcome.verdict = verdictOf(korvanth::walkMarshal(korvanth::ByteView(data, size), hasher));
    outcome.events = hasher.hash;
    return outcome;
}

}  // namespace walk_trace
