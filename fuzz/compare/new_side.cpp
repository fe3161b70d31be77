// This tree's walker, as the open and the write check run it.
#include "fuzz/compare/trace_visitor.h"
#include "fuzz/compare/walk_trace.h"

namespace walk_trace {

Outcome walkNew(const std::uint8_t* data, std::size_t size, bool logged)
{
    Outcome outcome;
    Hasher hasher;
    // The hasher writes straight into the outcome's list, so the text lines are in place when the
    // walk ends; a null log leaves only the hash.
    hasher.log = logged ? &outcome.logged : nullptr;
    outcome.verdict = verdictOf(korvanth::walkMarshal(korvanth::ByteView(data, size), hasher));
    outcome.events = hasher.hash;
    return outcome;
}

std::string checkNew(const std::uint8_t* data, std::size_t size)
{
    const auto status = korvanth::checkMarshalStructure(korvanth::ByteView(data, size));
    if (status) {
        return "accepted";
    }
    // The fault kind is left out, so the caller strips it from the full verdict before comparing.
    // A fault without a position reads as -1.
    return "at " + std::to_string(status.failure().position.value_or(-1)) + ": " + status.failure().detail;
}

std::string skipNew(const std::uint8_t* data, std::size_t size)
{
    struct Skipper final : korvanth::MarshalVisitor {
        int entered = 0;
        [[nodiscard]] korvanth::MarshalEvents events() const override { return {.encodings = false}; }
        Parts enter(const korvanth::MarshalValue& /*value*/) override
        {
            // Counting before the test skips the first, third and fifth value entered and reports
            // the second and fourth.
            return ++entered % 2 ? Parts::Skip : Parts::Report;
        }
    } skipper;
    return verdictOf(korvanth::walkMarshal(korvanth::ByteView(data, size), skipper));
}

}  // namespace walk_trace
