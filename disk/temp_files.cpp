#include "disk/temp_files.h"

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
constexpr std::size_t kTempSuffixLength = 6;

// The files listed for removal. A signal handler may read them at any moment, so each slot
// is claimed, filled and only then marked listed; the handler reads listed slots alone.
constexpr std::size_t kSlots = 8;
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

void removeListed()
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

#if defined(_WIN32)
// Ctrl+C, Ctrl+Break, the console closed, a logoff or shutdown: Windows runs this on a
// thread of its own; the process then ends as it would have without it.
BOOL WINAPI removeListedOnConsoleEvent(DWORD /*event*/)
{
    removeListed();
    return FALSE;
}
#else
extern "C" void removeListedAndRaise(int signal)
{
    removeListed();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

}  // namespace

std::filesystem::path tempPathFor(const std::filesystem::path& target)
{
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kTempAlphabet.size() - 1);
    std::filesystem::path::string_type name = std::filesystem::path(".").native() + target.filename().native();
    name += std::filesystem::path(".").native();
    for (std::size_t i = 0; i < kTempSuffixLength; ++i) {
        name += static_cast<std::filesystem::path::value_type>(kTempAlphabet[pick(random)]);
    }
    return target.parent_path() / name;
}

bool isTempNameFor(const std::filesystem::path& name, const std::filesystem::path& targetName)
{
    const std::filesystem::path::string_type prefix =
        std::filesystem::path(".").native() + targetName.native() + std::filesystem::path(".").native();
    const std::filesystem::path::string_type& text = name.native();
    if (text.size() != prefix.size() + kTempSuffixLength || text.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < text.size(); ++i) {
        const auto c = text[i];
        if (static_cast<std::uint32_t>(c) > 0x7F ||
            kTempAlphabet.find(static_cast<char>(c)) == std::string_view::npos) {
            return false;
        }
    }
    return true;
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
        int free = Free;
        if (slot.state.compare_exchange_strong(free, Claimed)) {
            std::copy(text.begin(), text.end(), slot.path.begin());
            slot.path[text.size()] = 0;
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
        if (status && status->type == FileType::Regular) {
            (void)files.remove(folder / name);
        }
    }
}

TempFile::~TempFile()
{
    if (handle_.valid()) {
        (void)files_.close(handle_);
    }
    if (!path_.empty() && !placed_) {
        (void)files_.remove(path_);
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
    handle_ = {};
    return files_.close(handle);
}

std::error_code TempFile::moveTo(const std::filesystem::path& to, bool replace)
{
    const std::error_code moved = files_.rename(path_, to, replace);
    if (!moved) {
        placed_ = true;
        forgetTempFile(path_);
    }
    return moved;
}

std::error_code TempFile::exchangeWith(const std::filesystem::path& other)
{
    return files_.exchange(path_, other);
}

}  // namespace korvanth
