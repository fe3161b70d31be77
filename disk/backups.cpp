#include "disk/backups.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <string_view>
#include <tuple>

#include "disk/temp_files.h"

namespace korvanth {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStampLength = 16;        // YYYYMMDD-HHMMSSZ
constexpr std::size_t kLegacyStampLength = 15;  // YYYYMMDD-HHMMSS, local time, of the editor's first versions
constexpr std::size_t kLongestSequence = 9;
constexpr std::string_view kOriginalMark = "-original";
constexpr int kMostAttempts = 1000;

// Where a backup stands among a save's backups: those named in local time by the editor's
// first versions before all others, by their time and number within that second; then
// every other by the sequence number the editor gave it.
struct BackupKey {
    bool current = false;  // named with UTC time and a sequence number
    std::string stamp;     // as in the name
    std::int64_t sequence = 0;
    bool original = false;

    friend bool operator<(const BackupKey& a, const BackupKey& b)
    {
        if (a.current != b.current) {
            return !a.current;
        }
        if (a.current) {
            return a.sequence < b.sequence;
        }
        return std::tie(a.stamp, a.sequence) < std::tie(b.stamp, b.sequence);
    }
};

std::tm utcOf(std::chrono::system_clock::time_point now)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
#if defined(_WIN32)
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    return utc;
}

std::string stampOf(std::chrono::system_clock::time_point now)
{
    const std::tm utc = utcOf(now);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%SZ", &utc);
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

std::int64_t numberAt(const NativeText& text, std::size_t from, std::size_t to)
{
    std::int64_t number = 0;
    for (std::size_t i = from; i < to; ++i) {
        number = number * 10 + static_cast<std::int64_t>(text[i] - '0');
    }
    return number;
}

bool endsWithText(const NativeText& text, std::size_t end, std::string_view tail)
{
    if (end < tail.size()) {
        return false;
    }
    return std::equal(tail.begin(), tail.end(), text.begin() + static_cast<std::ptrdiff_t>(end - tail.size()),
                      [](char a, auto b) { return static_cast<decltype(b)>(a) == b; });
}

// STEM-YYYYMMDD-HHMMSSZ-SEQUENCE[-original]EXTENSION
fs::path backupName(const fs::path& target, const std::string& stamp, std::int64_t sequence, bool original)
{
    fs::path name = target.stem();
    name += "-" + stamp + "-" + std::to_string(sequence);
    if (original) {
        name += std::string(kOriginalMark);
    }
    name += target.extension();
    return name;
}

// The key of a file name that is one of target's backups: STEM-YYYYMMDD-HHMMSSZ-SEQUENCE
// [-original]EXTENSION, or, from the editor's first versions, STEM-YYYYMMDD-HHMMSS[-N]EXTENSION.
std::optional<BackupKey> keyOf(const fs::path& name, const fs::path& target)
{
    const NativeText& text = name.native();
    NativeText stem = target.stem().native();
    stem += '-';
    const NativeText extension = target.extension().native();
    if (text.size() < stem.size() + kLegacyStampLength + extension.size() || text.compare(0, stem.size(), stem) != 0 ||
        text.compare(text.size() - extension.size(), extension.size(), extension) != 0) {
        return std::nullopt;
    }
    const std::size_t at = stem.size();
    std::size_t end = text.size() - extension.size();
    if (!allDigits(text, at, 8) || text[at + 8] != '-' || !allDigits(text, at + 9, 6)) {
        return std::nullopt;
    }
    BackupKey key;
    key.current = at + kStampLength <= end && text[at + kLegacyStampLength] == 'Z';
    const std::size_t stampLength = key.current ? kStampLength : kLegacyStampLength;
    for (std::size_t i = at; i < at + stampLength; ++i) {
        key.stamp += static_cast<char>(text[i]);
    }
    if (key.current && endsWithText(text, end, kOriginalMark)) {
        key.original = true;
        end -= kOriginalMark.size();
    }
    const std::size_t rest = at + stampLength;
    if (rest == end) {
        return key.current ? std::nullopt : std::optional(key);  // a current name always has its number
    }
    if (rest > end) {
        return std::nullopt;
    }
    const std::size_t digits = end - rest - 1;
    const std::size_t longest = key.current ? kLongestSequence : 4;
    if (text[rest] != '-' || digits > longest || !allDigits(text, rest + 1, digits) || text[rest + 1] == '0') {
        return std::nullopt;
    }
    key.sequence = numberAt(text, rest + 1, end);
    return key;
}

// "20260501-140322Z" as "2026-05-01 14:03:22" in local time; a name of the editor's first
// versions was in local time already.
std::string timeText(const BackupKey& key)
{
    const std::string& s = key.stamp;
    std::tm time{};
    time.tm_year = std::stoi(s.substr(0, 4)) - 1900;
    time.tm_mon = std::stoi(s.substr(4, 2)) - 1;
    time.tm_mday = std::stoi(s.substr(6, 2));
    time.tm_hour = std::stoi(s.substr(9, 2));
    time.tm_min = std::stoi(s.substr(11, 2));
    time.tm_sec = std::stoi(s.substr(13, 2));
    if (key.current) {
#if defined(_WIN32)
        const std::time_t seconds = _mkgmtime(&time);
        localtime_s(&time, &seconds);
#else
        const std::time_t seconds = timegm(&time);
        localtime_r(&seconds, &time);
#endif
    }
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &time);
    return text;
}

struct Listed {
    BackupKey key;
    Backup backup;
};

// target's backups in its backup folder, in the order they were made.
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
        // Only what the editor can have made: a regular file with one name, no link.
        const auto status = files.status(folder / name);
        if (status && status->type == FileType::Regular && status->links == 1) {
            listed.push_back({*key, Backup{folder / name, timeText(*key), status->size, key->original}});
        }
    }
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.key < b.key; });
    return listed;
}

// The backup folder, made when missing and then given the save's owner where the system
// lets it. A link or a file in its place is refused.
std::error_code prepareFolder(FileSystem& files, const fs::path& folder, const FileStatus& save)
{
    auto status = files.status(folder);
    if (!status && status.failure() == std::errc::no_such_file_or_directory) {
        if (const auto made = files.makeFolder(folder); made && made != std::errc::file_exists) {
            return made;
        }
        status = files.status(folder);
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

void pruneBackups(FileSystem& files, const fs::path& target)
{
    const auto listed = listedBackups(files, target);
    if (!listed || listed->size() <= kNewestBackupsKept) {
        return;
    }
    const bool marked = std::any_of(listed->begin(), listed->end(), [](const Listed& l) { return l.key.original; });
    // Without a marked original (backups of the editor's first versions), the oldest is it.
    const std::size_t from = marked ? 0 : 1;
    for (std::size_t i = from; i + kNewestBackupsKept < listed->size(); ++i) {
        if (!(*listed)[i].key.original) {
            (void)files.remove((*listed)[i].backup.path);
        }
    }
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
    if (auto e = files.sync(temp.handle())) {
        return e;
    }
    if (auto e = temp.close()) {
        return e;
    }
    const auto listed = listedBackups(files, target);
    if (!listed) {
        return listed.failure();
    }
    // The next number: one past the highest given, so that a number freed by pruning is
    // never given again.
    std::int64_t sequence = 1;
    for (const Listed& entry : *listed) {
        if (entry.key.current) {
            sequence = std::max(sequence, entry.key.sequence + 1);
        }
    }
    const bool original = listed->empty();
    const std::string stamp = stampOf(now);
    for (int attempt = 0; attempt < kMostAttempts; ++attempt, ++sequence) {
        const fs::path path = folder / backupName(target, stamp, sequence, original);
        const std::error_code moved = temp.moveTo(path, false);
        if (moved == std::errc::file_exists) {
            continue;  // another writer's, made at the same moment
        }
        if (moved) {
            return moved;
        }
        if (const auto synced = files.syncFolder(folder)) {
            (void)files.remove(path);
            return synced;
        }
        return path;
    }
    return std::make_error_code(std::errc::file_exists);
}

}  // namespace korvanth
