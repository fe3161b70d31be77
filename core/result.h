// The outcome of a step that can fail for reasons outside the program (a file that
// cannot be read, a save that lacks what the editor looks for). The failure carries
// the text shown to the player.
#pragma once

#include <cassert>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace korvanth {

// What went wrong, for the front ends to put into words. The facts that go with each
// kind are in the Failure fields named beside it.
enum class FailureKind : std::uint8_t {
    Unspecified,         // a failure that still carries a finished message
    MarshalBroken,       // bytes that are no Marshal 4.8 dump: position, detail
    GameDataNotFound,    // no Data folder with the database files and no archive: path (the folder searched from)
    GameDataUnreadable,  // a database file or archive that cannot be read: path, error
    GameArchiveBroken,   // an archive that is not one the game reads: path, position, detail
    GameDataBroken,      // a database file that is not the game's: path, part (the file), position, detail
};

struct Failure {
    Failure() = default;
    // The older form: a finished message.
    explicit Failure(std::string text, bool changedOnDisk = false)
        : message(std::move(text)), saveChangedOnDisk(changedOnDisk)
    {
    }

    std::string message;
    // The save on disk is no longer the one that was loaded: show it again before editing.
    bool saveChangedOnDisk = false;

    FailureKind kind = FailureKind::Unspecified;
    std::filesystem::path path;  // the file or folder concerned
    std::error_code error;       // what the system said
    std::int64_t position = 0;   // 1-based byte position in the file or part, 0 for none
    std::string part;            // which part of the file (an archive entry, a database file)
    std::string detail;          // the particulars, for a log or a developer; not shown as the message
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
