// The outcome of a step that can fail for reasons outside the program: a file that cannot
// be read, a save that lacks what the editor looks for, a disk that fails. A failure is
// data, the kind of failure and its facts; the front ends turn it into the player's
// text (messages/failure_text.h), so that nothing below them writes sentences.
#pragma once

#include <cassert>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace korvanth {

enum class FailureKind : std::uint8_t {
    // Reading a file (path; error where the system gave one).
    CannotRead,    // the system refused or failed the read
    NotAFile,      // a folder, a pipe, a device: anything but a regular file
    FileTooLarge,  // larger than any save could be
    EmptyFile,
    NotASave,          // no party the game loads, and nothing else that makes it a save of this game
    PartyNotAnObject,  // the contents name a party, but it is no object (a number, a text, nil)
    // Changing a save (change names what the player asked for).
    PartMissing,       // the save lacks a part the change needs (part)
    PartTruncated,     // a value's bytes run past the end of the file (part)
    RecordIncomplete,  // a general's record was not read whole, so it cannot be written (detail: the name)
    ValueNotWritable,  // a value asked for that the save holds no integer for, missing or of another kind (part)
    Overlap,           // two changes fall on the same bytes
    WouldBreakSave,    // the result would not be a save the game can read (position, detail)
    SaveBroken,        // the save itself is not one the game can read (position, detail)
    TooLargeToReopen,  // the result would be larger than the editor opens (kMaxSaveFileSize)
    // Writing a file (path; error where the system gave one).
    ChangedOnDisk,  // the file no longer holds what was loaded
    // Another program (the game) saved in the last instant, while the new file took the save's
    // place: its save was put back and the new file kept beside it (detail: that file's name;
    // error: why the game's save could not be put back, which is then kept beside instead).
    SavedMeanwhile,
    // The file the new one swapped out of the save's place could not be read to be checked
    // (error), so whether the game saved in the last instant is not known. Put back, the save
    // holds what it held, and the new file is kept beside it (detail: that file's name)...
    NotCheckedPutBack,
    // ...or, where it could not be put back, the new file is in the save's place and the file
    // swapped out is kept beside it (detail: that file's name; error: why it was not read).
    NotCheckedKeptBeside,
    CannotWrite,
    CannotBackUp,
    ReadOnly,               // no write permission bit, or the running user may not write it (error, if any)
    HardLinked,             // the file has more names than one (detail: how many)
    LockedByAnotherWriter,  // another writer held the save's lock for longer than the editor waits
    HeldByAnotherProgram,   // another program (the game, perhaps) holds the save open and lets nobody replace it
    CannotKeepOwner,        // the new file could not be given the save's owner and group (error)
    CannotKeepAttributes,   // an extended attribute could not be carried over (detail: its name; error)
    // A write that happened, with something to add (path; error).
    WrittenNotReadBack,  // the new bytes are in place, but reading them back failed
    WrittenNotSynced,    // the new bytes are in place, but the folder could not be flushed to the disk
    // The new bytes are in place, but the file they replaced (the save as it was) could not
    // be removed from beside it (detail: that file's name; error).
    ReplacedNotRemoved,
    // Backups (path: the save).
    NoBackups,   // the save has never been backed up
    NotABackup,  // a file offered for a restore is not one of the save's backups (detail: the file as given)
    // The command's own output (error).
    CannotWriteOutput,
    // Reading the game's own database (path: the file, or the folder for GameDataNotFound).
    MarshalBroken,       // bytes that are no Marshal 4.8 dump (position, detail)
    GameDataNotFound,    // neither a database file in a Data folder nor Game.rgss3a
    GameDataUnreadable,  // a database file or the archive cannot be read (error)
    GameArchiveBroken,   // the archive is not one the game reads (position, detail; entry where one is at fault)
    GameDataBroken,      // a database file is not the game's (entry, position in it, detail)
    GameDataMissing,     // a database file the game has not (entry; path: the Data folder, or the archive)
};

// A part of a save, for failures that name one.
enum class SavePart : std::uint8_t {
    None,
    Gold,
    Training,
    TalentLimit,
    Party,
    Office,
    BattleMembers,
    StoryLocks,
    Weapons,
    General,  // detail: the general's name
    Items,
    Armours,
};

// How the bytes of a save fail to be the dumps the game loads, for SaveBroken and
// WouldBreakSave.
enum class Damage : std::uint8_t {
    Structure,      // bytes the game's loader refuses (detail: the walker's reason)
    CutShort,       // the file ends inside a dump (position: the last byte there is)
    TrailingBytes,  // bytes after the last dump (position: the first of them; detail: how many)
};

// What the player asked for, for failures that name it.
enum class Change : std::uint8_t {
    None,
    OtherValues,  // gold, training value, talent limit
    Generals,
    Party,
    Office,
    Unlock,
    Weapons,
    Restore,  // a backup put back
    Items,
    Armours,
    Inventory,  // page 背包: any of the three
};

struct Failure {
    FailureKind kind = FailureKind::CannotRead;
    std::filesystem::path path;    // the file concerned, if any
    std::error_code error;         // the system's reason, if any
    Change change = Change::None;  // the change refused, if any
    SavePart part = SavePart::None;
    std::optional<std::int64_t> position;  // the offset of the byte at fault in the file, if any
    std::string detail;                    // a further fact: a general's name, a reason from the structure check
    std::string entry;  // the game's database file concerned, as the archive names it ("Data\Skills.rvdata2")
    Damage damage = Damage::Structure;  // for SaveBroken and WouldBreakSave

    // The save's file no longer holds what was loaded (another program changed it, or a
    // write's outcome could not be checked): it is to be read again.
    [[nodiscard]] bool saveChangedOnDisk() const noexcept
    {
        return kind == FailureKind::ChangedOnDisk || kind == FailureKind::SavedMeanwhile ||
               kind == FailureKind::NotCheckedKeptBeside;
    }
    // A warning about a write that happened, not a failure of it.
    [[nodiscard]] bool afterWrite() const noexcept
    {
        return kind == FailureKind::WrittenNotReadBack || kind == FailureKind::WrittenNotSynced ||
               kind == FailureKind::ReplacedNotRemoved;
    }
};

// A value, or why there is none: a Failure by default, a refusal for editing operations.
template <class T, class E = Failure>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
    Result(E failure) : state_(std::move(failure)) {}  // NOLINT(google-explicit-constructor)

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

    [[nodiscard]] const E& failure() const
    {
        assert(!ok());
        return std::get<1>(state_);
    }

private:
    std::variant<T, E> state_;
};

struct Done {};
using Status = Result<Done>;

inline Status success()
{
    return Done{};
}

}  // namespace korvanth
