#include "disk/commit.h"

#include <thread>

#include "core/file_reader.h"
#include "disk/backups.h"
#include "disk/temp_files.h"

namespace korvanth {

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kLockPoll{5};
constexpr std::uint32_t kAnyWriteBit = 0222;

Failure failureOf(FailureKind kind, const fs::path& path, std::error_code error = {})
{
    return Failure{.kind = kind, .path = path, .error = error};
}

bool isPermissionError(const std::error_code& error)
{
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
           error == std::errc::read_only_file_system;
}

// A write refused because another program holds the save open and lets nobody write or
// replace it (a sharing violation on Windows, the game saving, most likely) has its own
// failure; any other error the kind given.
FailureKind kindOf(FailureKind kind, const std::error_code& error)
{
    return error == std::errc::device_or_resource_busy ? FailureKind::HeldByAnotherProgram : kind;
}

// An open file, closed when it goes out of scope.
class OpenFile {
public:
    explicit OpenFile(FileSystem& files) : files_(files) {}
    ~OpenFile()
    {
        if (handle_.valid()) {
            (void)files_.close(handle_);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    void hold(FileHandle handle) noexcept { handle_ = handle; }
    void close() noexcept
    {
        if (handle_.valid()) {
            (void)files_.close(handle_);
            handle_ = {};
        }
    }
    [[nodiscard]] FileHandle handle() const noexcept { return handle_; }

private:
    FileSystem& files_;
    FileHandle handle_;
};

// The save at target (its status as given) may be replaced by the running user: it has one
// name and a write bit, and the system would let the user write it. Failures name shownAs.
Status checkReplaceable(FileSystem& files, const fs::path& target, const FileStatus& status, const fs::path& shownAs)
{
    if (status.links > 1) {
        Failure linked = failureOf(FailureKind::HardLinked, shownAs);
        linked.detail = std::to_string(status.links);
        return linked;
    }
    if ((status.mode & kAnyWriteBit) == 0) {
        return failureOf(FailureKind::ReadOnly, shownAs);
    }
    if (const auto refused = files.checkWritable(target)) {
        return failureOf(isPermissionError(refused) ? FailureKind::ReadOnly : kindOf(FailureKind::CannotWrite, refused),
                         shownAs, refused);
    }
    return success();
}

// One replacement of a save, step by step; each step fails with the failure to report.
class SaveReplacer {
public:
    SaveReplacer(const Replacement& request, WriteRun& run)
        : request_(request), run_(run), files_(run.files()), locked_(files_)
    {
    }

    Result<Replaced> run()
    {
        const auto target = files_.resolve(request_.path);
        if (!target) {
            return failureOf(FailureKind::CannotRead, request_.path, target.failure());
        }
        target_ = *target;
        if (auto locked = lock(); !locked) {
            return locked.failure();
        }
        if (auto unchanged = checkContent(); !unchanged) {
            return unchanged.failure();
        }
        if (auto writable = checkWritable(); !writable) {
            return writable.failure();
        }
        TempFile temp(files_);
        if (auto written = writeTemp(temp); !written) {
            return written.failure();
        }
        // Right before the replace: nobody wrote the save while the new file was made.
        if (auto unchanged = checkContent(); !unchanged) {
            return unchanged.failure();
        }
        // The backup only for a write that goes ahead: made now, removed if nothing was replaced.
        if (auto backedUp = backUp(); !backedUp) {
            return backedUp.failure();
        }
        auto placed = place(temp);
        settleBackup();
        return placed;
    }

private:
    Failure failure(FailureKind kind, std::error_code error = {}) const
    {
        return failureOf(kind, request_.path, error);
    }

    // Opens the save and takes its lock, waiting for another writer to finish.
    Status lock()
    {
        const auto opened = files_.openToRead(target_);
        if (!opened) {
            return failure(kindOf(FailureKind::CannotRead, opened.failure()), opened.failure());
        }
        locked_.hold(*opened);
        const auto status = files_.status(*opened);
        if (!status) {
            return failure(FailureKind::CannotRead, status.failure());
        }
        if (status->type != FileType::Regular) {
            const bool folder = status->type == FileType::Directory;
            return failure(FailureKind::NotAFile,
                           folder ? std::make_error_code(std::errc::is_a_directory) : std::error_code());
        }
        const auto deadline = std::chrono::steady_clock::now() + run_.lockWait;
        for (;;) {
            const auto taken = files_.tryLock(*opened);
            if (!taken) {
                return failure(FailureKind::CannotWrite, taken.failure());
            }
            if (*taken) {
                return success();
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return failure(FailureKind::LockedByAnotherWriter);
            }
            std::this_thread::sleep_for(kLockPoll);
        }
    }

    // The file at the save's path is still the one locked, and it holds what was loaded.
    // Run once the lock is taken and again right before the rename: a writer that renamed
    // its file over the save meanwhile leaves this one holding the lock of a file no
    // longer there.
    Status checkContent()
    {
        const auto atPath = files_.status(target_);
        if (!atPath) {
            const bool gone = atPath.failure() == std::errc::no_such_file_or_directory;
            return failure(gone ? FailureKind::ChangedOnDisk : FailureKind::CannotRead, atPath.failure());
        }
        const auto held = files_.status(locked_.handle());
        if (!held) {
            return failure(FailureKind::CannotRead, held.failure());
        }
        if (!atPath->sameFileAs(*held) ||
            (checked_ && (held->size != saveStatus_.size || held->modifiedNs != saveStatus_.modifiedNs))) {
            return failure(FailureKind::ChangedOnDisk);
        }
        saveStatus_ = *held;
        checked_ = true;
        const auto bytes = readToEnd(files_, locked_.handle(), held->size);
        if (!bytes) {
            return failure(FailureKind::CannotRead, bytes.failure());
        }
        if (!std::equal(bytes->begin(), bytes->end(), request_.expected.begin(), request_.expected.end())) {
            return failure(FailureKind::ChangedOnDisk);
        }
        return success();
    }

    Status checkWritable() { return checkReplaceable(files_, target_, saveStatus_, request_.path); }

    // The new content in a temporary file beside the save, with the save's owner, group,
    // mode and extended attributes, flushed to the disk.
    Status writeTemp(TempFile& temp)
    {
        removeStaleTempFiles(files_, target_);
        if (auto e = temp.create(target_)) {
            return failure(FailureKind::CannotWrite, e);
        }
        if (auto e = temp.write(request_.bytes)) {
            return failure(FailureKind::CannotWrite, e);
        }
        if (auto kept = keepOwner(temp); !kept) {
            return kept;
        }
        if (auto e = files_.setMode(temp.handle(), saveStatus_.mode)) {
            return failure(FailureKind::CannotWrite, e);
        }
        if (auto kept = keepAttributes(temp); !kept) {
            return kept;
        }
        if (auto e = files_.sync(temp.handle())) {
            return failure(FailureKind::CannotWrite, e);
        }
        if (auto e = temp.close()) {
            return failure(FailureKind::CannotWrite, e);
        }
        return success();
    }

    Status keepOwner(TempFile& temp)
    {
        const auto status = files_.status(temp.handle());
        if (!status) {
            return failure(FailureKind::CannotWrite, status.failure());
        }
        if (status->owner == saveStatus_.owner && status->group == saveStatus_.group) {
            return success();
        }
        if (auto e = files_.setOwner(temp.handle(), saveStatus_.owner, saveStatus_.group)) {
            return failure(FailureKind::CannotKeepOwner, e);
        }
        return success();
    }

    Status keepAttributes(TempFile& temp)
    {
        const auto names = files_.attributeNames(locked_.handle());
        if (!names) {
            return failure(FailureKind::CannotKeepAttributes, names.failure());
        }
        for (const std::string& name : *names) {
            const auto value = files_.attribute(locked_.handle(), name);
            std::error_code e = value ? files_.setAttribute(temp.handle(), name, *value) : value.failure();
            if (e) {
                Failure lost = failure(FailureKind::CannotKeepAttributes, e);
                lost.detail = name;
                return lost;
            }
        }
        return success();
    }

    Status backUp()
    {
        if (auto earlier = run_.backupOf(target_); earlier && !request_.backUpAgain) {
            backup_ = std::move(*earlier);
            return success();
        }
        const auto written =
            writeBackup(files_, target_, saveStatus_, request_.expected, std::chrono::system_clock::now());
        if (!written) {
            return failure(FailureKind::CannotBackUp, written.failure());
        }
        backup_ = *written;
        madeBackup_ = true;
        return success();
    }

    // What becomes of a backup this write made, once the replace is over.
    void settleBackup()
    {
        if (!madeBackup_) {
            return;
        }
        switch (backupFate_) {
        case BackupFate::Drop:
            // Nothing was replaced: a write that did not go ahead pushes no real history out.
            (void)files_.remove(backup_);
            (void)files_.syncFolder(backup_.parent_path());
            return;
        case BackupFate::Keep: return;
        case BackupFate::Record:
            run_.markBackedUp(target_, backup_);
            pruneBackups(files_, target_);
            return;
        }
    }

    // Swaps the new file in. First it takes the name beside the save that the file it swaps
    // out will keep (STEM-replaced.sav): from the swap on, that file (the game's save, if the
    // game saved in the last instant) is never a temporary file, which an interruption or
    // the next write would remove. It must then be the one checked, holding what was checked:
    // a game that saved in the last instant, by a rename or into the file where it stands, is
    // found here, its save swapped back and the new file kept beside it.
    Result<Replaced> place(TempFile& temp)
    {
        const auto aside = moveBeside("-replaced", [&](const fs::path& to) { return temp.moveTo(to, false); });
        if (!aside) {
            return failure(kindOf(FailureKind::CannotWrite, aside.failure()), aside.failure());
        }
        aside_ = *aside;
        std::error_code e = files_.exchange(aside_, target_);
        if (e == std::errc::device_or_resource_busy) {
            locked_.close();  // Windows before 10, FAT and Wine replace no file that is open, ours included
            e = files_.exchange(aside_, target_);
        }
        if (e == std::errc::operation_not_supported) {
            return renameOver();
        }
        if (e) {
            (void)files_.remove(aside_);  // still the new file: nothing was swapped
            return failure(kindOf(FailureKind::CannotWrite, e), e);
        }
        const auto swappedOut = compareSwappedOut();
        locked_.close();  // the old file may not be moved while it is open (Windows, Wine)
        if (!swappedOut) {
            return notChecked(swappedOut.failure());
        }
        if (!*swappedOut) {
            return savedMeanwhile();
        }
        backupFate_ = BackupFate::Record;
        return placed(removeSwappedOut());
    }

    // Whether the file swapped out is the one checked, holding what was checked; the
    // system's error when that cannot be told.
    SystemResult<bool> compareSwappedOut()
    {
        const auto status = files_.status(aside_);
        if (!status) {
            return status.failure();
        }
        if (status->type != FileType::Regular || !status->sameFileAs(saveStatus_)) {
            return false;
        }
        // The old file itself, held open since the lock was taken where it still is.
        OpenFile reopened(files_);
        FileHandle file = locked_.handle();
        if (!file.valid()) {
            const auto opened = files_.openToRead(aside_);
            if (!opened) {
                return opened.failure();
            }
            reopened.hold(*opened);
            file = *opened;
        }
        const auto bytes = readToEnd(files_, file, status->size);
        if (!bytes) {
            return bytes.failure();
        }
        return std::equal(bytes->begin(), bytes->end(), request_.expected.begin(), request_.expected.end());
    }

    // Puts the file swapped out back in the save's place (and the new file beside it), trying
    // twice; the system's error when it stays where it is.
    std::error_code swapBack()
    {
        const std::error_code e = files_.exchange(aside_, target_);
        return e ? files_.exchange(aside_, target_) : e;
    }

    // The game saved in the last instant: its save goes back, the new file kept beside it as
    // STEM-edited.sav. Where it cannot go back, the new file stays in the save's place and the
    // game's save is kept beside it as STEM-game.sav.
    Result<Replaced> savedMeanwhile()
    {
        const std::error_code notBack = swapBack();
        if (notBack) {
            backupFate_ = BackupFate::Record;
        }
        Failure conflict = failure(FailureKind::SavedMeanwhile, notBack);
        conflict.detail = nameOf(keepAs(notBack ? "-game" : "-edited"));
        return conflict;
    }

    // The file swapped out could not be read: whether the game saved in the last instant is
    // not known, and nothing is removed. The file goes back to the save's place, the new file
    // kept beside it; where it cannot go back, it stays beside the save under the name it
    // has, and the new file in its place. The backup stays either way.
    Result<Replaced> notChecked(std::error_code unreadable)
    {
        if (swapBack()) {
            backupFate_ = BackupFate::Record;
            Failure kept = failure(FailureKind::NotCheckedKeptBeside, unreadable);
            kept.detail = nameOf(aside_);
            return kept;
        }
        backupFate_ = BackupFate::Keep;
        Failure kept = failure(FailureKind::NotCheckedPutBack, unreadable);
        kept.detail = nameOf(keepAs("-edited"));
        return kept;
    }

    // Renames the file beside the save to STEM{label}[-N]EXTENSION; where that fails, it keeps
    // the name it has. Its name either way.
    const fs::path& keepAs(const char* label)
    {
        const auto kept = moveBeside(label, [&](const fs::path& to) { return files_.rename(aside_, to, false); });
        if (kept) {
            aside_ = *kept;
        }
        (void)files_.syncFolder(target_.parent_path());
        return aside_;
    }

    // The file swapped out, checked to be the save as loaded, goes; where it cannot, after a
    // second try, the write says where it is.
    std::optional<Failure> removeSwappedOut()
    {
        std::error_code e = files_.remove(aside_);
        if (e && e != std::errc::no_such_file_or_directory) {
            e = files_.remove(aside_);
        }
        if (!e || e == std::errc::no_such_file_or_directory) {
            return std::nullopt;
        }
        Failure left = failure(FailureKind::ReplacedNotRemoved, e);
        left.detail = nameOf(aside_);
        return left;
    }

    // Moves a file, by `move`, to the first of STEM{label}EXTENSION, STEM{label}-2EXTENSION ...
    // beside the save that no file has: its new path, or the system's error.
    template <class Move>
    SystemResult<fs::path> moveBeside(const char* label, const Move& move) const
    {
        constexpr int kMostTried = 100;
        for (int n = 1; n <= kMostTried; ++n) {
            fs::path name = target_.stem();
            name += label;
            if (n > 1) {
                name += "-" + std::to_string(n);
            }
            name += target_.extension();
            const fs::path beside = target_.parent_path() / name;
            const std::error_code e = move(beside);
            if (!e) {
                return beside;
            }
            if (e != std::errc::file_exists) {
                return e;
            }
        }
        return std::make_error_code(std::errc::file_exists);
    }

    static std::string nameOf(const fs::path& path)
    {
        const std::u8string name = path.filename().u8string();
        return {name.begin(), name.end()};
    }

    // Where files cannot swap names: a rename over the save, right after the last check.
    Result<Replaced> renameOver()
    {
        std::error_code e = files_.rename(aside_, target_, true);
        if (e == std::errc::device_or_resource_busy) {
            // The save was checked under the lock just now; a writer that takes the lock from
            // here on finds, at its own last check, that the save is no longer the file it locked.
            locked_.close();
            e = files_.rename(aside_, target_, true);
        }
        if (e) {
            (void)files_.remove(aside_);  // still the new file
            return failure(kindOf(FailureKind::CannotWrite, e), e);
        }
        backupFate_ = BackupFate::Record;
        return placed();
    }

    Result<Replaced> placed(std::optional<Failure> warning = std::nullopt)
    {
        Replaced replaced{target_, std::move(warning), backup_};
        if (auto e = files_.syncFolder(target_.parent_path()); e && !replaced.warning) {
            replaced.warning = failure(FailureKind::WrittenNotSynced, e);
        }
        return replaced;
    }

    // What becomes of the backup this write made: removed when nothing was replaced; kept,
    // outside the run's record, when the outcome could not be checked; this run's backup
    // once the new file is in the save's place.
    enum class BackupFate : std::uint8_t { Drop, Keep, Record };

    const Replacement& request_;
    WriteRun& run_;
    FileSystem& files_;
    fs::path target_;
    OpenFile locked_;
    FileStatus saveStatus_;
    fs::path backup_;
    bool madeBackup_ = false;  // backup_ was made by this write
    BackupFate backupFate_ = BackupFate::Drop;
    fs::path aside_;  // beside the save: the new file, and from the swap on the file swapped out
    bool checked_ = false;
};

}  // namespace

Result<Replaced> replaceSave(const Replacement& replacement, WriteRun& run)
{
    return SaveReplacer(replacement, run).run();
}

Status checkSaveWritable(const fs::path& path, FileSystem& files)
{
    const auto target = files.resolve(path);
    if (!target) {
        return failureOf(FailureKind::CannotRead, path, target.failure());
    }
    const auto status = files.status(*target);
    if (!status) {
        return failureOf(FailureKind::CannotRead, path, status.failure());
    }
    return checkReplaceable(files, *target, *status, path);
}

}  // namespace korvanth
