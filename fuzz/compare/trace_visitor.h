// The visitor both sides of compare_walkers.cpp use: it hashes every event with its fields.
// Included once with each revision's core/marshal_walker.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/marshal_walker.h"

namespace walk_trace {
namespace {  // one of its own in each side's translation unit: each has its own MarshalVisitor

class Hasher final : public korvanth::MarshalVisitor {
public:
    std::uint64_t hash = 14695981039346656037ULL;
    std::vector<std::string>* log = nullptr;  // each event as text too, when given

    void beginDump(korvanth::Pos at) override { mix('D', at); }
    void endDump(korvanth::Pos end) override { mix('d', end); }
    void value(const korvanth::MarshalValue& v) override { mixValue('v', v); }
    void begin(const korvanth::MarshalValue& v) override { mixValue('b', v); }
    void end(const korvanth::MarshalValue& v) override { mixValue('e', v); }
    void beginIvars(std::int64_t count) override { mix('I', count); }
    void fieldName(const korvanth::MarshalValue& s) override { mixValue('f', s); }
    void endIvars() override { mix('i', 0); }
    void objectIndexed(int index, korvanth::Pos at) override
    {
        mix('o', index);
        mix('O', at);
    }

private:
    void mix(char tag, std::int64_t n)
    {
        if (log != nullptr) {
            // An event's tag starts a line, its fields follow on it.
            if (std::string("DdvbeIfio").find(tag) != std::string::npos || log->empty()) {
                log->emplace_back();
            }
            log->back() += std::string(1, tag) + std::to_string(n) + " ";
        }
        step(static_cast<std::uint8_t>(tag));
        for (int i = 0; i < 8; ++i) {
            step(static_cast<std::uint8_t>(static_cast<std::uint64_t>(n) >> (8 * i)));
        }
    }
    void mixBytes(korvanth::ByteView bytes)
    {
        mix('#', static_cast<std::int64_t>(bytes.size()));
        mix('@',
            bytes.empty() ? 0 : static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(bytes.data()) & 0xFFFFFF));
        for (const auto b : bytes) {
            step(b);
            if (log != nullptr) {
                log->back() += static_cast<char>(b >= 0x20 && b < 0x7F ? b : '.');
            }
        }
    }
    void mixValue(char tag, const korvanth::MarshalValue& v)
    {
        mix(tag, static_cast<std::int64_t>(v.type));
        mix('a', v.at);
        mix('z', v.end);
        mix('n', v.number);
        mixBytes(v.bytes);
        mixBytes(v.name);
    }
    void step(std::uint8_t b) { hash = (hash ^ b) * 1099511628211ULL; }
};

template <typename Walked>
std::string verdictOf(const Walked& walked)
{
    if (walked) {
        return "accepted";
    }
    return "fault " + std::to_string(static_cast<int>(walked.failure().fault)) + " at " +
           std::to_string(walked.failure().position) + ": " + walked.failure().reason;
}

}  // namespace
}  // namespace walk_trace
