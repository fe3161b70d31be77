// A file system that passes every call to the system's, counting the calls of each kind,
// and that can fail the n-th call of a kind with an error or run something just before or
// just after it: a disk failing at one step of a write, a second writer or the game acting
// at one step, the process killed or interrupted at one step.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/file_system.h"

namespace korvanth::test {

class ScriptedFileSystem final : public FileSystem {
public:
    using Counts = std::array<int, kCallKinds>;

    explicit ScriptedFileSystem(FileSystem& inner = systemFileSystem()) : inner_(inner) {}

    // The n-th call (from 1) of `kind` fails with error, without reaching the system.
    void failAt(Call kind, int n, std::errc error) { failures_[{kind, n}] = std::make_error_code(error); }
    // The next call of `kind` not yet failed fails with error (from a hook: "from here on").
    void failNext(Call kind, std::errc error)
    {
        int n = counts_[static_cast<std::size_t>(kind)] + 1;
        while (failures_.contains({kind, n})) {
            ++n;
        }
        failAt(kind, n, error);
    }
    // Runs hook just before the n-th call of `kind` reaches the system.
    void before(Call kind, int n, std::function<void()> hook) { hooks_[{kind, n}] = std::move(hook); }
    // Runs hook just after the n-th call of `kind` has returned (failed or not).
    void after(Call kind, int n, std::function<void()> hook) { afterHooks_[{kind, n}] = std::move(hook); }

    [[nodiscard]] const Counts& counts() const noexcept { return counts_; }

    SystemResult<std::filesystem::path> resolve(const std::filesystem::path& path) override
    {
        return pass(Call::Resolve, [&] { return inner_.resolve(path); });
    }
    SystemResult<FileStatus> status(const std::filesystem::path& path) override
    {
        return pass(Call::Status, [&] { return inner_.status(path); });
    }
    SystemResult<FileStatus> status(FileHandle file) override
    {
        return pass(Call::StatusOf, [&] { return inner_.status(file); });
    }
    std::error_code checkWritable(const std::filesystem::path& path) override
    {
        return passCode(Call::CheckWritable, [&] { return inner_.checkWritable(path); });
    }
    SystemResult<FileHandle> openToRead(const std::filesystem::path& path) override
    {
        return pass(Call::OpenToRead, [&] { return inner_.openToRead(path); });
    }
    SystemResult<FileHandle> createNew(const std::filesystem::path& path) override
    {
        return pass(Call::CreateNew, [&] { return inner_.createNew(path); });
    }
    SystemResult<std::size_t> read(FileHandle file, std::uint64_t offset, std::span<Byte> buffer) override
    {
        return pass(Call::Read, [&] { return inner_.read(file, offset, buffer); });
    }
    SystemResult<std::size_t> write(FileHandle file, ByteView bytes) override
    {
        return pass(Call::Write, [&] { return inner_.write(file, bytes); });
    }
    std::error_code sync(FileHandle file) override
    {
        return passCode(Call::Sync, [&] { return inner_.sync(file); });
    }
    std::error_code close(FileHandle file) override
    {
        // A failed close still releases the descriptor, as the system's does.
        const auto injected = enter(Call::Close);
        const std::error_code closed = inner_.close(file);
        leave(Call::Close);
        return injected ? *injected : closed;
    }
    std::error_code unhide(const std::filesystem::path& path) override
    {
        return passCode(Call::Unhide, [&] { return inner_.unhide(path); });
    }
    std::error_code setOwner(FileHandle file, std::uint32_t owner, std::uint32_t group) override
    {
        return passCode(Call::SetOwner, [&] { return inner_.setOwner(file, owner, group); });
    }
    std::error_code setMode(FileHandle file, std::uint32_t mode) override
    {
        return passCode(Call::SetMode, [&] { return inner_.setMode(file, mode); });
    }
    SystemResult<std::vector<std::string>> attributeNames(FileHandle file) override
    {
        return pass(Call::AttributeNames, [&] { return inner_.attributeNames(file); });
    }
    SystemResult<Bytes> attribute(FileHandle file, const std::string& name) override
    {
        return pass(Call::Attribute, [&] { return inner_.attribute(file, name); });
    }
    std::error_code setAttribute(FileHandle file, const std::string& name, ByteView value) override
    {
        return passCode(Call::SetAttribute, [&] { return inner_.setAttribute(file, name, value); });
    }
    SystemResult<bool> tryLock(FileHandle file) override
    {
        return pass(Call::TryLock, [&] { return inner_.tryLock(file); });
    }
    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to, bool replace) override
    {
        return passCode(Call::Rename, [&] { return inner_.rename(from, to, replace); });
    }
    std::error_code exchange(const std::filesystem::path& a, const std::filesystem::path& b) override
    {
        return passCode(Call::Exchange, [&] { return inner_.exchange(a, b); });
    }
    std::error_code remove(const std::filesystem::path& path) override
    {
        return passCode(Call::Remove, [&] { return inner_.remove(path); });
    }
    std::error_code makeFolder(const std::filesystem::path& path) override
    {
        return passCode(Call::MakeFolder, [&] { return inner_.makeFolder(path); });
    }
    std::error_code syncFolder(const std::filesystem::path& path) override
    {
        return passCode(Call::SyncFolder, [&] { return inner_.syncFolder(path); });
    }
    SystemResult<std::vector<std::filesystem::path>> listFolder(const std::filesystem::path& path) override
    {
        return pass(Call::ListFolder, [&] { return inner_.listFolder(path); });
    }

private:
    std::optional<std::error_code> enter(Call kind)
    {
        const int n = ++counts_[static_cast<std::size_t>(kind)];
        if (const auto hook = hooks_.find({kind, n}); hook != hooks_.end()) {
            hook->second();
        }
        if (const auto failure = failures_.find({kind, n}); failure != failures_.end()) {
            return failure->second;
        }
        return std::nullopt;
    }

    void leave(Call kind)
    {
        const int n = counts_[static_cast<std::size_t>(kind)];
        if (const auto hook = afterHooks_.find({kind, n}); hook != afterHooks_.end()) {
            hook->second();
        }
    }

    template <class Call_>
    auto pass(Call kind, Call_ call) -> decltype(call())
    {
        const auto injected = enter(kind);
        auto result = injected ? decltype(call())(*injected) : call();
        leave(kind);
        return result;
    }

    template <class Call_>
    std::error_code passCode(Call kind, Call_ call)
    {
        return pass(kind, call);
    }

    FileSystem& inner_;
    Counts counts_{};
    std::map<std::pair<Call, int>, std::error_code> failures_;
    std::map<std::pair<Call, int>, std::function<void()>> hooks_;
    std::map<std::pair<Call, int>, std::function<void()>> afterHooks_;
};

// A call kind's name, for messages.
inline const char* callName(FileSystem::Call kind)
{
    static constexpr const char* kNames[] = {
        "resolve", "lstat",  "fstat",  "access",       "open",        "create",    "read",      "write",
        "fsync",   "close",  "fchown", "fchmod",       "flistxattr",  "fgetxattr", "fsetxattr", "flock",
        "rename",  "unlink", "mkdir",  "fsync folder", "list folder", "exchange",  "unhide",
    };
    return kNames[static_cast<std::size_t>(kind)];
}

}  // namespace korvanth::test
