// The game's packed archive (Game.rgss3a, version 3): its entry table and the bytes of
// each file in it.
//
// Layout, all integers u32 little-endian:
//   "RGSSAD" 00 03, then k; the table key is k * 9 + 3.
//   Entries: offset, size, file key and name length, each XOR the table key, then the
//   name, byte i XOR byte (i mod 4) of the table key. The table ends at the first entry
//   whose offset is 0.
//   A file's bytes at its offset, XOR its file key four bytes at a time (the last chunk
//   partial); after every four bytes the file key becomes key * 7 + 3.
//
// Nothing is trusted: every entry, name, offset and size must lie inside the archive,
// and a bad archive is a failure of kind GameArchiveBroken with the position of what is
// wrong, never a read outside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bytes.h"
#include "core/file_system.h"
#include "core/result.h"

namespace korvanth {

// Where an archive's bytes come from: a file, read piece by piece (an archive holds the
// game's pictures and music too, far more than the editor needs), or bytes in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    [[nodiscard]] virtual std::uint64_t size() const noexcept = 0;
    // Fills out with the bytes from offset on; the caller keeps offset + out.size() <= size().
    // Fails with kind GameDataUnreadable when the bytes cannot be read.
    [[nodiscard]] virtual Status read(std::uint64_t offset, std::span<Byte> out) = 0;
};

// Bytes in memory; they must outlive the source.
[[nodiscard]] std::unique_ptr<ByteSource> memorySource(ByteView bytes);

// A file, opened now through files and read when asked (core/file_reader.h). Fails with kind
// GameDataUnreadable.
[[nodiscard]] Result<std::unique_ptr<ByteSource>> fileSource(const std::filesystem::path& path,
                                                             FileSystem& files = systemFileSystem());

// A failure of the file reader (CannotRead, NotAFile, FileTooLarge) on one of the game's
// files, as the game's data reports it: GameDataUnreadable, with the file and the system's error.
[[nodiscard]] Failure gameDataUnreadable(Failure read);

inline constexpr std::size_t kArchiveHeaderSize = 12;   // magic and k
inline constexpr std::uint32_t kMaxArchiveName = 1024;  // longer names are not the game's
inline constexpr std::size_t kMaxArchiveEntries = 1u << 18;

struct ArchiveEntry {
    std::string name;  // as stored, with backslashes ("Data\Skills.rvdata2")
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t key = 0;  // the file key its bytes start with
};

class GameArchive {
public:
    // Reads the header and the entry table. path is only named in failures.
    [[nodiscard]] static Result<GameArchive> open(std::unique_ptr<ByteSource> source, std::filesystem::path path = {});
    [[nodiscard]] static Result<GameArchive> openFile(const std::filesystem::path& path,
                                                      FileSystem& files = systemFileSystem());

    [[nodiscard]] const std::vector<ArchiveEntry>& entries() const noexcept { return entries_; }

    // The first entry of that name, compared without regard to ASCII case and with '/'
    // the same as '\'; nullptr when there is none.
    [[nodiscard]] const ArchiveEntry* find(std::string_view name) const noexcept;

    // The decrypted bytes of one entry. Fails with kind GameDataUnreadable when the
    // source cannot be read.
    [[nodiscard]] Result<Bytes> extract(const ArchiveEntry& entry) const;

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

private:
    GameArchive(std::unique_ptr<ByteSource> source, std::filesystem::path path)
        : source_(std::move(source)), path_(std::move(path))
    {
    }

    std::unique_ptr<ByteSource> source_;
    std::filesystem::path path_;
    std::vector<ArchiveEntry> entries_;
};

// XORs bytes in place with a file key stream that starts at key, as the archive stores
// file contents (the same step encrypts and decrypts).
void xorArchiveData(std::span<Byte> bytes, std::uint32_t key) noexcept;

// Whether two archive names are the same name (ASCII case and slash direction aside).
[[nodiscard]] bool sameArchiveName(std::string_view a, std::string_view b) noexcept;

}  // namespace korvanth
