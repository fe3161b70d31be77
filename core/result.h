// The outcome of a step that can fail for reasons outside the program (a file that
// cannot be read, a save that lacks what the editor looks for). The failure carries
// the text shown to the player.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace korvanth {

struct Failure {
    std::string message;
    // The save on disk is no longer the one that was loaded: show it again before editing.
    bool saveChangedOnDisk = false;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}            // NOLINT(google-explicit-constructor)
    Result(Failure failure) : state_(std::move(failure)) {}  // NOLINT(google-explicit-constructor)

    [[nodiscard]] bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    [[nodiscard]] T& value() &
    {
        assert(ok());
        return std::get<0>(state_);
    }
    [[nodiscard]] const T& value() const&
    {
        assert(ok());
        return std::get<0>(state_);
    }
    [[nodiscard]] T&& value() &&
    {
        assert(ok());
        return std::get<0>(std::move(state_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    [[nodiscard]] const Failure& failure() const
    {
        assert(!ok());
        return std::get<1>(state_);
    }

private:
    std::variant<T, Failure> state_;
};

struct Done {};
using Status = Result<Done>;

inline Status success()
{
    return Done{};
}

}  // namespace korvanth
