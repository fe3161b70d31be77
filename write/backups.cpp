/*
 * Writes dated copies of a save into a folder beside it, lists them and thins them out. The file
 * name is the sole record of a backup's time and number: backupName builds it and keyOf reads it
 * back, so the two must change together. writeBackup prepares the folder, completes and syncs a
 * temporary file there, and moves it to a name no file holds. Pruning comes last, once the new
 * backup is in place. Listing, numbering and pruning share listedBackups, which skips foreign
 * names and whose oldest-first order pruning relies on.
 */
#include "write/backups.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "write/temp_files.h"

namespace korvanth {

namespace {

namespace fs = std::filesystem;

constexpr int kMostBackupsASecond = 1000;

// Where a backup stands among a save's backups: the second it was made, then its number
// within that second.
struct BackupKey {
    std::string stamp;  // "YYYYMMDD-HHMMSS"
    int sequence = 0;

    // Members compare in declaration order. The stamp has a fixed width with the largest unit
    // first, so text order is clock order, and the number compares as an integer, putting 10 after
    // 9.
    friend auto operator<=>(const BackupKey&, const BackupKey&) = default;
};

std::string stampOf(std::chrono::system_clock::time_point now)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

using NativeText = fs::path::string_type;

bool allDigits(const NativeText& text, std::size_t from, std::size_t count)
{
    if (count == 0 || from + count > text.size()) {
        return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](auto c) { return c >= '0' && c <= '9'; });
}

// For hero.sav, stamp 20260501-140322 gives hero-20260501-140322.sav with sequence 0 and
// hero-20260501-140322-2.sav with sequence 2.
fs::path backupName(const fs::path& target, const std::string& stamp, int sequence)
{
    fs::path name = target.stem();
    name += "-" + stamp;
    if (sequence > 0) {
        name += "-" + std::to_string(sequence);
    }
    name += target.extension();
    return name;
}

// The key of a file name that is one of target's backups: STEM-YYYYMMDD-HHMMSS[-N]EXTENSION.
std::optional<BackupKey> keyOf(const fs::path& name, const fs::path& target)
{
    constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS
    constexpr std::size_t kLongestSequence = 4;
    const NativeText& text = name.native();
    NativeText stem = target.stem().native();
    stem += '-';
    const NativeText extension = target.extension().native();
    // The length test must come first: it keeps the comparisons and the indexing below within the
    // text, and stops the stem and the extension from overlapping.
    if (text.size() < stem.size() + kStampLength + extension.size() || text.compare(0, stem.size(), stem) != 0 ||
        text.compare(text.size() - extension.size(), extension.size(), extension) != 0) {
        return std::nullopt;
    }
    const std::size_t at = stem.size();
    const std::size_t end = text.size() - extension.size();
    if (!allDigits(text, at, 8) || text[at + 8] != '-' || !allDigits(text, at + 9, 6)) {
        return std::nullopt;
    }
    std::string stamp;
    for (std::size_t i = at; i < at + kStampLength; ++i) {
        stamp += static_cast<char>(text[i]);
    }
    const std::size_t rest = at + kStampLength;
    if (rest == end) {
        return BackupKey{stamp, 0};
    }
    const std::size_t digits = end - rest - 1;
    // A leading zero is refused so that each key has one spelling; -0 would otherwise equal the
    // name without a number. allDigits fails on zero digits before text[rest + 1] is looked at.
    if (text[rest] != '-' || digits > kLongestSequence || !allDigits(text, rest + 1, digits) || text[rest + 1] == '0') {
        return std::nullopt;
    }
    int sequence = 0;
    for (std::size_t i = rest + 1; i < end; ++i) {
        sequence = sequence * 10 + static_cast<int>(text[i] - '0');
    }
    return BackupKey{stamp, sequence};
}

// "20260501-140322" as "2026-05-01 14:03:22".
std::string timeText(const std::string& stamp)
{
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " + stamp.substr(9, 2) + ":" +
           stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

struct Listed {
    BackupKey key;
    Backup backup;
};

// target's backups in its backup folder, oldest first.
SystemResult<std::vector<Listed>> listedBackups(FileSystem& files, const fs::path& target)
{
    const fs::path folder = backupFolderFor(target);
    const auto folderStatus = files.status(folder);
    if (!folderStatus || folderStatus->type != FileType::Directory) {
        return std::vector<Listed>{};  // never backed up (or not a folder of the editor's)
    }
    const auto names = files.listFolder(folder);
    if (!names) {
        return names.failure();
    }
    std::vector<Listed> listed;
    for (const fs::path& name : *names) {
        auto key = keyOf(name, target);
        if (!key) {
            continue;
        }
        // An entry that has vanished since the listing, or is not a regular file, is left out
        // without failing the whole list.
        const auto status = files.status(folder / name);
        if (status && status->type == FileType::Regular) {
            listed.push_back({*key, Backup{folder / name, timeText(key->stamp), status->size}});
        }
    }
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.key < b.key; });
    return listed;
}

// The number a new backup made in the second `stamp` takes: one past the highest that
// second has, so that a number freed by pruning is never given to a newer backup.
int firstFreeSequence(FileSystem& files, const fs::path& target, const std::string& stamp)
{
    // A failed listing leaves next at 0; writeBackup's loop then steps over names already taken.
    const auto listed = listedBackups(files, target);
    int next = 0;
    if (listed) {
        for (const Listed& entry : *listed) {
            if (entry.key.stamp == stamp) {
                next = std::max(next, entry.key.sequence + 1);
            }
        }
    }
    return next;
}

// Keeps the oldest backup and the newest kNewestBackupsKept.
void pruneBackups(FileSystem& files, const fs::path& target)
{
    const auto listed = listedBackups(files, target);
    if (!listed || listed->size() <= kNewestBackupsKept + 1) {
        return;
    }
    // Index 0 is the oldest and is never removed. Were kNewestBackupsKept 3 with six backups
    // listed, indexes 1 and 2 would go and 0, 3, 4 and 5 stay. A failed removal is ignored, since
    // the new backup already exists.
    for (std::size_t i = 1; i + kNewestBackupsKept < listed->size(); ++i) {
        (void)files.remove((*listed)[i].backup.path);
    }
}

// The backup folder, made when missing and then given the save's owner where the system
// lets it. A link or a file in its place is refused.
std::error_code prepareFolder(FileSystem& files, const fs::path& folder, const FileStatus& save)
{
    auto status = files.status(folder);
    if (!status && status.failure() == std::errc::no_such_file_or_directory) {
        // file_exists means something took the name after the first status call, so it is not an
        // error yet; the second status call decides whether it is a folder.
        if (const auto made = files.makeFolder(folder); made && made != std::errc::file_exists) {
            return made;
        }
        status = files.status(folder);
        // Reached only when the folder was missing at first; a folder found in place keeps its
        // owner.
        if (status && (status->owner != save.owner || status->group != save.group)) {
            if (const auto opened = files.openToRead(folder)) {
                (void)files.setOwner(*opened, save.owner, save.group);
                (void)files.close(*opened);
            }
        }
    }
    if (!status) {
        return status.failure();
    }
    if (status->type != FileType::Directory) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    return {};
}

}  // namespace

fs::path backupFolderFor(const fs::path& target)
{
    fs::path folder = target;
    folder += ".backups";
    return folder;
}

// The order stays oldest first, while chooseBackup takes rows newest first, so a row it returns is
// not an index into this vector.
Result<std::vector<Backup>> listBackups(const fs::path& save, FileSystem& files)
{
    const auto target = files.resolve(save);
    if (!target) {
        return Failure{.kind = FailureKind::CannotRead, .path = save, .error = target.failure()};
    }
    const auto listed = listedBackups(files, *target);
    if (!listed) {
        return Failure{.kind = FailureKind::CannotRead, .path = backupFolderFor(*target), .error = listed.failure()};
    }
    std::vector<Backup> backups;
    for (const Listed& entry : *listed) {
        backups.push_back(entry.backup);
    }
    return backups;
}

SystemResult<fs::path> writeBackup(FileSystem& files, const fs::path& target, const FileStatus& save, ByteView bytes,
                                   std::chrono::system_clock::time_point now)
{
    const fs::path folder = backupFolderFor(target);
    if (const auto prepared = prepareFolder(files, folder, save)) {
        return prepared;
    }
    const fs::path inFolder = folder / target.filename();
    removeStaleTempFiles(files, inFolder);
    TempFile temp(files);
    if (auto e = temp.create(inFolder)) {
        return e;
    }
    if (const auto status = files.status(temp.handle());
        status && (status->owner != save.owner || status->group != save.group)) {
        (void)files.setOwner(temp.handle(), save.owner, save.group);  // the save's owner may read it back
    }
    if (auto e = temp.write(bytes)) {
        return e;
    }
    if (auto e = files.setMode(temp.handle(), save.mode)) {
        return e;
    }
    // Synced before the move, so that the final name does not appear while the bytes could still
    // be lost in a crash.
    if (auto e = files.sync(temp.handle())) {
        return e;
    }
    if (auto e = temp.close()) {
        return e;
    }
    const std::string stamp = stampOf(now);
    // The move does not replace an existing file, so a name taken since the listing shows up as
    // file_exists and the next number is tried. If -1 is the highest present, the first try is -2.
    for (int sequence = firstFreeSequence(files, target, stamp); sequence < kMostBackupsASecond; ++sequence) {
        const fs::path path = folder / backupName(target, stamp, sequence);
        const std::error_code moved = temp.moveTo(path, false);
        if (moved == std::errc::file_exists) {
            continue;
        }
        if (moved) {
            return moved;
        }
        // Makes the new name itself durable. A failure returns before pruning, so no older backup
        // is removed on the strength of it.
        if (const auto synced = files.syncFolder(folder)) {
            return synced;
        }
        pruneBackups(files, target);
        return path;
    }
    return std::make_error_code(std::errc::file_exists);
}

}  // namespace korvanth
