/*
 * Carries new bytes to disk through a temporary file in the target's own folder, removed again
 * unless it is moved into place. A TempFile goes through create, write, close and moveTo in that
 * order: create sets the handle and path the others use, and the destructor cleans up wherever the
 * sequence stops. While the file exists its path also stands in a fixed table shared by the whole
 * process, which the interrupt handlers read to delete what the destructor can no longer reach. A
 * file that outlives its process is recognised by its name and removed by a later call of
 * removeStaleTempFiles.
 */
#include "disk/temp_files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <random>
#include <string_view>

#include "core/windows_api.h"
#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace korvanth {

namespace {

constexpr std::string_view kTempAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTempRandomLength = 6;
// .NAME + kTempMark + six random characters + kTempEnd: no name a player would give a file.
constexpr std::string_view kTempMark = ".korvanth-";
constexpr std::string_view kTempEnd = ".tmp";

using NativeText = std::filesystem::path::string_type;

// Widens character by character, which is right for ASCII alone; paths are wide on Windows.
NativeText native(std::string_view ascii)
{
    return {ascii.begin(), ascii.end()};
}

bool isTempCharacter(std::filesystem::path::value_type c)
{
    // The range check comes before the cast, which would otherwise cut a wide character down to a
    // letter: 0x0141 would become 0x41, an A.
    return static_cast<std::uint32_t>(c) <= 0x7F && kTempAlphabet.find(static_cast<char>(c)) != std::string_view::npos;
}

// The files listed for removal. A signal handler may read them at any moment, so each slot
// is claimed, filled and only then marked listed; the handler reads listed slots alone.
constexpr std::size_t kSlots = 8;
// Counts the closing zero, so the longest path a slot takes is 4095 characters.
constexpr std::size_t kLongestPath = 4096;

enum SlotState : int { Free, Claimed, Listed };

struct Slot {
    std::atomic<int> state{Free};
    std::array<std::filesystem::path::value_type, kLongestPath> path{};
};

std::array<Slot, kSlots> slots;

bool samePath(const Slot& slot, const std::filesystem::path::string_type& path)
{
    return path.size() < kLongestPath && path == slot.path.data();
}

}  // namespace

// Runs inside a signal handler, so it only loads atomics and makes one system call per file: no
// lock, no allocation. The slots stay Listed.
void removeListedTempFiles() noexcept
{
    for (Slot& slot : slots) {
        if (slot.state.load() == Listed) {
#if defined(_WIN32)
            ::DeleteFileW(slot.path.data());
#else
            ::unlink(slot.path.data());
#endif
        }
    }
}

namespace {

#if defined(_WIN32)
// Ctrl+C, Ctrl+Break, the console closed, a logoff or shutdown: Windows runs this on a
// thread of its own; the process then ends as it would have without it.
BOOL WINAPI removeListedOnConsoleEvent(DWORD /*event*/)
{
    removeListedTempFiles();
    return FALSE;
}
#else
// The signal is blocked while its own handler runs, so the one raised here arrives after the
// return and meets the default action: the process ends as killed by that signal.
extern "C" void removeListedAndRaise(int signal)
{
    removeListedTempFiles();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

}  // namespace

// For a.sav this gives a name such as .a.sav.korvanth-Xy3k9Q.tmp. Staying in the target's folder
// keeps the later rename within one file system. Nothing is created here, so the name may already
// be taken.
std::filesystem::path tempPathFor(const std::filesystem::path& target)
{
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kTempAlphabet.size() - 1);
    NativeText name = native(".") + target.filename().native() + native(kTempMark);
    for (std::size_t i = 0; i < kTempRandomLength; ++i) {
        name += static_cast<std::filesystem::path::value_type>(kTempAlphabet[pick(random)]);
    }
    name += native(kTempEnd);
    return target.parent_path() / name;
}

bool isTempNameFor(const std::filesystem::path& name, const std::filesystem::path& targetName)
{
    const NativeText prefix = native(".") + targetName.native() + native(kTempMark);
    const NativeText end = native(kTempEnd);
    const NativeText& text = name.native();
    // The exact length leaves just six characters between prefix and end: for a.sav, 16 + 6 + 4 =
    // 26. It also keeps the range checked below inside the text.
    if (text.size() != prefix.size() + kTempRandomLength + end.size() || !text.starts_with(prefix) ||
        !text.ends_with(end)) {
        return false;
    }
    const auto random = text.begin() + static_cast<std::ptrdiff_t>(prefix.size());
    return std::all_of(random, random + static_cast<std::ptrdiff_t>(kTempRandomLength), isTempCharacter);
}

void removeTempFilesOnInterrupt()
{
#if defined(_WIN32)
    ::SetConsoleCtrlHandler(removeListedOnConsoleEvent, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = removeListedAndRaise;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
#endif
}

void listTempFile(const std::filesystem::path& path)
{
    const auto& text = path.native();
    if (text.size() >= kLongestPath) {
        return;  // left for the next write to remove
    }
    for (Slot& slot : slots) {
        // Set anew for each slot, because a failed exchange overwrites it with the state it found.
        int free = Free;
        if (slot.state.compare_exchange_strong(free, Claimed)) {
            std::copy(text.begin(), text.end(), slot.path.begin());
            slot.path[text.size()] = 0;
            // Stored last, so that a handler never sees a half-copied path. When no slot is free
            // the file simply stays unlisted.
            slot.state.store(Listed);
            return;
        }
    }
}

void forgetTempFile(const std::filesystem::path& path)
{
    for (Slot& slot : slots) {
        if (slot.state.load() == Listed && samePath(slot, path.native())) {
            slot.state.store(Free);
            return;
        }
    }
}

// The name doesn't tell which process made the file, so one that another writer is still filling
// matches too: call this only while no one else writes the target. Failures are ignored, and what
// can't be removed stays.
void removeStaleTempFiles(FileSystem& files, const std::filesystem::path& target)
{
    const std::filesystem::path folder = target.parent_path();
    const auto names = files.listFolder(folder);
    if (!names) {
        return;
    }
    for (const auto& name : *names) {
        if (!isTempNameFor(name, target.filename())) {
            continue;
        }
        const auto status = files.status(folder / name);
        if (status && status->type == FileType::Regular && status->links == 1) {
            (void)files.remove(folder / name);
        }
    }
}

TempFile::~TempFile()
{
    // Closed first, since Windows can refuse to delete an open file.
    if (handle_.valid()) {
        (void)files_.close(handle_);
    }
    if (!path_.empty() && !placed_) {
        (void)files_.remove(path_);
        // Forgotten only after the removal, so an interrupt between the two still finds the file
        // listed.
        forgetTempFile(path_);
    }
}

std::error_code TempFile::create(const std::filesystem::path& target)
{
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::filesystem::path path = tempPathFor(target);
        const auto created = files_.createNew(path);
        if (created) {
            path_ = std::move(path);
            handle_ = *created;
            listTempFile(path_);
            return {};
        }
        // Only a name already taken is worth another random one; any other error would come back
        // on each attempt.
        if (created.failure() != std::errc::file_exists) {
            return created.failure();
        }
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code TempFile::write(ByteView bytes)
{
    while (!bytes.empty()) {
        const auto written = files_.write(handle_, bytes);
        if (!written) {
            return written.failure();
        }
        // A write that takes nothing would repeat this loop forever. A partial one goes on with
        // the rest: 4 of 10 bytes written leaves 6.
        if (*written == 0) {
            return std::make_error_code(std::errc::io_error);
        }
        bytes = bytes.subspan(*written);
    }
    return {};
}

std::error_code TempFile::close()
{
    const FileHandle handle = handle_;
    // Cleared before closing, so the destructor doesn't close the handle a second time even when
    // this close fails.
    handle_ = {};
    return files_.close(handle);
}

std::error_code TempFile::moveTo(const std::filesystem::path& to, bool replace)
{
    // Done once, so a moveTo tried again after a failed rename goes straight to the rename. Until
    // a rename succeeds, the file stays listed and the destructor still removes it.
    if (!shown_) {
        if (const std::error_code shown = files_.unhide(path_)) {
            return shown;
        }
        shown_ = true;
    }
    const std::error_code moved = files_.rename(path_, to, replace);
    if (!moved) {
        placed_ = true;
        forgetTempFile(path_);
    }
    return moved;
}

}  // namespace korvanth
