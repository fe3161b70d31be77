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
        // The backup only for a write that goes ahead: made now, removed if the replace fails.
        if (auto backedUp = backUp(); !backedUp) {
            return backedUp.failure();
        }
        auto placed = place(temp);
        if (!placed) {
            dropNewBackup();
            return placed.failure();
        }
        if (madeBackup_) {
            run_.markBackedUp(target_, backup_);
            pruneBackups(files_, target_);
        }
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

    // A write that did not go ahead leaves no backup behind: none pushes real history out.
    void dropNewBackup()
    {
        if (madeBackup_) {
            (void)files_.remove(backup_);
            (void)files_.syncFolder(backup_.parent_path());
        }
    }

    // Swaps the new file in. The file swapped out must then be the one checked, holding what
    // was checked: a game that saved in the last instant, by a rename or into the file where
    // it stands, is found here, its save swapped back and the new file kept beside it.
    Result<Replaced> place(TempFile& temp)
    {
        std::error_code e = temp.exchangeWith(target_);
        if (e == std::errc::device_or_resource_busy) {
            locked_.close();  // Windows before 10, FAT and Wine replace no file that is open, ours included
            e = temp.exchangeWith(target_);
        }
        if (e == std::errc::operation_not_supported) {
            return renameOver(temp);
        }
        if (e) {
            return failure(kindOf(FailureKind::CannotWrite, e), e);
        }
        const auto swappedOut = compareSwappedOut(temp.path());
        locked_.close();  // the old file may not be moved while it is open (Windows, Wine)
        if (!swappedOut) {
            // Not known whether anyone wrote meanwhile: the save goes back as it was found.
            if (const auto notBack = temp.exchangeWith(target_)) {
                return giveBack(temp, notBack);
            }
            return failure(FailureKind::CannotWrite, swappedOut.failure());
        }
        if (!*swappedOut) {
            return giveBack(temp, temp.exchangeWith(target_));
        }
        return placed();
    }

    // Whether the file swapped out is the one checked, holding what was checked; the
    // system's error when that cannot be told.
    SystemResult<bool> compareSwappedOut(const fs::path& swappedOut)
    {
        const auto status = files_.status(swappedOut);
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
            const auto opened = files_.openToRead(swappedOut);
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

    // After the swap back (failed: notBack), the file at the temporary name is kept beside the
    // save under a name of its own: the new file, or, when the swap back failed, the game's.
    Result<Replaced> giveBack(TempFile& temp, std::error_code notBack)
    {
        Failure conflict = failure(FailureKind::SavedMeanwhile, notBack);
        // Swapped back, the temporary name holds the new file; otherwise the game's.
        const auto kept = keepBeside(temp, conflict.error ? "-game" : "-edited");
        if (kept) {
            const std::u8string name = kept->filename().u8string();
            conflict.detail.assign(name.begin(), name.end());
        }
        return conflict;
    }

    // Renames the temporary file to STEM{label}[-N]EXTENSION beside the save, a name no file has.
    std::optional<fs::path> keepBeside(TempFile& temp, const char* label)
    {
        constexpr int kMostTried = 100;
        for (int n = 1; n <= kMostTried; ++n) {
            fs::path name = target_.stem();
            name += label;
            if (n > 1) {
                name += "-" + std::to_string(n);
            }
            name += target_.extension();
            const fs::path kept = target_.parent_path() / name;
            const std::error_code e = temp.moveTo(kept, false);
            if (!e) {
                (void)files_.syncFolder(target_.parent_path());
                return kept;
            }
            if (e != std::errc::file_exists) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Where files cannot swap names: a rename over the save, right after the last check.
    Result<Replaced> renameOver(TempFile& temp)
    {
        std::error_code e = temp.moveTo(target_, true);
        if (e == std::errc::device_or_resource_busy) {
            // The save was checked under the lock just now; a writer that takes the lock from
            // here on finds, at its own last check, that the save is no longer the file it locked.
            locked_.close();
            e = temp.moveTo(target_, true);
        }
        if (e) {
            return failure(kindOf(FailureKind::CannotWrite, e), e);
        }
        return placed();
    }

    Result<Replaced> placed()
    {
        Replaced replaced{target_, std::nullopt, backup_};
        if (auto e = files_.syncFolder(target_.parent_path())) {
            replaced.warning = failure(FailureKind::WrittenNotSynced, e);
        }
        return replaced;
    }

    const Replacement& request_;
    WriteRun& run_;
    FileSystem& files_;
    fs::path target_;
    OpenFile locked_;
    FileStatus saveStatus_;
    fs::path backup_;
    bool madeBackup_ = false;  // backup_ was made by this write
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
