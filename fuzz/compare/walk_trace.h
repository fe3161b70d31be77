// One walk of an image as text: the verdict (accepted, or the fault, its position and reason)
// and a hash of every event in order. compare_walkers.cpp builds it twice, against this
// tree's walker and against another revision's (scripts/compare-walkers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace walk_trace {

struct Outcome {
    std::string verdict;
    std::uint64_t events = 0;         // a hash of every event with its fields, in order
    std::vector<std::string> logged;  // the events as text, when asked for
};

// This tree's walker, reporting every event (logged: each as text too).
Outcome walkNew(const std::uint8_t* data, std::size_t size, bool logged = false);
// This tree's walker through checkMarshalStructure (no event asked for): the verdict only.
std::string checkNew(const std::uint8_t* data, std::size_t size);
// This tree's walker with a visitor that skips the parts of every other value it enters.
std::string skipNew(const std::uint8_t* data, std::size_t size);
// The other revision's walker, reporting every event.
Outcome walkOld(const std::uint8_t* data, std::size_t size, bool logged = false);

}  // namespace walk_trace
