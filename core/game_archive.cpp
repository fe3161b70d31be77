/*
 * Reads an archive's masked entry table once, on opening, and afterwards unmasks single files on
 * request. Opening hands the byte source to a table reader, which checks each entry against the
 * archive's size; its entries are kept only when the whole table parsed. A lookup then yields an
 * entry, and extraction reads that entry's range from the same source. Extraction repeats no range
 * check, so it needs an entry that came from this archive's own table.
 */
#include "core/game_archive.h"

#include <array>
#include <cstring>
#include <utility>

#include "core/file_reader.h"

namespace korvanth {

namespace {

constexpr std::array<Byte, 8> kMagic{'R', 'G', 'S', 'S', 'A', 'D', 0x00, 0x03};
constexpr std::size_t kEntryFieldsSize = 16;  // offset, size, file key, name length

// Builds the number from single bytes, so neither the host's byte order nor the alignment of p
// matters: 01 02 00 00 gives 0x201.
std::uint32_t u32At(const Byte* p) noexcept
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

Failure broken(const std::filesystem::path& path, std::uint64_t position, std::string detail, std::string entry = {})
{
    Failure failure;
    failure.kind = FailureKind::GameArchiveBroken;
    failure.path = path;
    failure.position = static_cast<std::int64_t>(position);
    failure.entry = std::move(entry);
    failure.detail = std::move(detail);
    return failure;
}

class MemorySource : public ByteSource {
public:
    explicit MemorySource(ByteView bytes) : bytes_(bytes) {}
    [[nodiscard]] std::uint64_t size() const noexcept override { return bytes_.size(); }
    [[nodiscard]] Status read(std::uint64_t offset, std::span<Byte> out) override
    {
        // There is no bounds check here: the range must already lie inside the view, as the table
        // reader's checks ensure.
        std::memcpy(out.data(), bytes_.data() + offset, out.size());
        return success();
    }

private:
    ByteView bytes_;
};

class FileSource : public ByteSource {
public:
    explicit FileSource(ReadFile file) : file_(std::move(file)) {}
    [[nodiscard]] std::uint64_t size() const noexcept override { return file_.status().size; }
    [[nodiscard]] Status read(std::uint64_t offset, std::span<Byte> out) override
    {
        if (auto status = file_.readAt(offset, out); !status) {
            return gameDataUnreadable(status.failure());
        }
        return success();
    }

private:
    ReadFile file_;
};

// Reads the entry table piece by piece, keeping the position of what it reads for failures.
class TableReader {
public:
    TableReader(ByteSource& source, const std::filesystem::path& path) : source_(source), path_(path) {}

    Result<std::vector<ArchiveEntry>> read()
    {
        Byte header[kArchiveHeaderSize];
        if (source_.size() < kArchiveHeaderSize) {
            return broken(path_, 0, "shorter than the 12-byte header");
        }
        if (auto status = source_.read(0, header); !status) {
            return status.failure();
        }
        // Only seven bytes are compared, so that an archive of another version gets its own
        // message, at position 7.
        if (std::memcmp(header, kMagic.data(), 7) != 0) {
            return broken(path_, 0, "no archive magic");
        }
        if (header[7] != kMagic[7]) {
            return broken(path_, 7, "archive version " + std::to_string(header[7]) + ", only version 3 is read");
        }
        // The arithmetic is unsigned 32-bit and wraps: k = 1 gives 12, and k = 0x20000000 gives
        // 0x20000003. Every field and name in the table is unmasked with this one key, which
        // doesn't change.
        key_ = u32At(header + 8) * 9 + 3;
        pos_ = kArchiveHeaderSize;

        std::vector<ArchiveEntry> entries;
        for (;;) {
            const std::uint64_t entryAt = pos_;
            std::uint32_t offset = 0;
            if (auto status = readU32("the table's end", offset); !status) {
                return status.failure();
            }
            // The test is on the unmasked value, so the end is stored as four bytes equal to the
            // key. Nothing after them is read as part of the table.
            if (offset == 0) {
                return entries;
            }
            // Comes after the end test, so a table of exactly kMaxArchiveEntries entries passes
            // and only one more fails.
            if (entries.size() == kMaxArchiveEntries) {
                return broken(path_, entryAt, "more than " + std::to_string(kMaxArchiveEntries) + " entries");
            }
            auto entry = readEntry(offset, entryAt);
            if (!entry) {
                return entry.failure();
            }
            entries.push_back(std::move(entry).value());
        }
    }

private:
    Result<ArchiveEntry> readEntry(std::uint32_t offset, std::uint64_t entryAt)
    {
        ArchiveEntry entry;
        entry.offset = offset;
        std::uint32_t nameLength = 0;
        // The order of this list is the order of the fields in the archive, since each read moves
        // pos_ on by four.
        for (auto* field : {&entry.size, &entry.key, &nameLength}) {
            if (auto status = readU32("an entry", *field); !status) {
                return status.failure();
            }
        }
        // Checked before the name is resized, so a damaged length can't ask for gigabytes. The
        // length field lies 12 bytes into the entry, after offset, size and key.
        if (nameLength == 0 || nameLength > kMaxArchiveName) {
            return broken(path_, entryAt + 12, "name length " + std::to_string(nameLength));
        }
        const std::uint64_t nameAt = pos_;
        // The subtraction can't wrap: pos_ moves forward only after a check that the bytes are
        // there, so it never exceeds the size.
        if (source_.size() - pos_ < nameLength) {
            return broken(path_, nameAt, "the name runs past the end of the archive");
        }
        entry.name.resize(nameLength);
        auto* nameBytes = reinterpret_cast<Byte*>(entry.name.data());
        if (auto status = source_.read(pos_, std::span<Byte>(nameBytes, nameLength)); !status) {
            return status.failure();
        }
        // The key bytes start over with each name: byte 5 of a name uses bits 8 to 15 of the key,
        // as byte 1 does.
        for (std::uint32_t i = 0; i < nameLength; ++i) {
            nameBytes[i] ^= static_cast<Byte>(key_ >> (8 * (i % 4)));
        }
        pos_ += nameLength;
        // Added in 64 bits, because in 32 bits an offset of 0xFFFFFFF0 and a size of 0x20 would
        // wrap to 0x10 and pass.
        if (std::uint64_t{entry.offset} + entry.size > source_.size()) {
            return broken(path_, entryAt,
                          "the file at " + std::to_string(entry.offset) + " of " + std::to_string(entry.size) +
                              " bytes runs past the end of the archive (" + std::to_string(source_.size()) + " bytes)",
                          entry.name);
        }
        return entry;
    }

    // Reads and unmasks one field. On failure neither pos_ nor value changes, and what only words
    // the message.
    Status readU32(std::string_view what, std::uint32_t& value)
    {
        Byte bytes[4];
        if (source_.size() - pos_ < 4) {
            return broken(path_, pos_, "the archive ends inside " + std::string(what));
        }
        if (auto status = source_.read(pos_, bytes); !status) {
            return status;
        }
        pos_ += 4;
        value = u32At(bytes) ^ key_;
        return success();
    }

    ByteSource& source_;
    const std::filesystem::path& path_;
    std::uint32_t key_ = 0;
    std::uint64_t pos_ = 0;
};

// Folds by hand, independent of the locale; bytes outside A to Z and '/' pass unchanged.
Byte foldedName(char c) noexcept
{
    if (c == '/') {
        return '\\';
    }
    return static_cast<Byte>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

}  // namespace

std::unique_ptr<ByteSource> memorySource(ByteView bytes)
{
    return std::make_unique<MemorySource>(bytes);
}

Result<std::unique_ptr<ByteSource>> fileSource(const std::filesystem::path& path, FileSystem& files)
{
    auto file = ReadFile::open(files, path);
    if (!file) {
        return gameDataUnreadable(file.failure());
    }
    return std::unique_ptr<ByteSource>(std::make_unique<FileSource>(std::move(file).value()));
}

Failure gameDataUnreadable(Failure read)
{
    // Only the kind is replaced; the path and the other details of the read failure stay.
    read.kind = FailureKind::GameDataUnreadable;
    return read;
}

Result<GameArchive> GameArchive::open(std::unique_ptr<ByteSource> source, std::filesystem::path path)
{
    // The archive is built first because the table reader holds only references to its source and
    // path.
    GameArchive archive(std::move(source), std::move(path));
    auto entries = TableReader(*archive.source_, archive.path_).read();
    if (!entries) {
        return entries.failure();
    }
    archive.entries_ = std::move(entries).value();
    return archive;
}

Result<GameArchive> GameArchive::openFile(const std::filesystem::path& path, FileSystem& files)
{
    auto source = fileSource(path, files);
    if (!source) {
        return source.failure();
    }
    return open(std::move(source).value(), path);
}

// Searches linearly in table order. The pointer leads into entries_, so it must not be used once
// that vector is gone.
const ArchiveEntry* GameArchive::find(std::string_view name) const noexcept
{
    for (const ArchiveEntry& entry : entries_) {
        if (sameArchiveName(entry.name, name)) {
            return &entry;
        }
    }
    return nullptr;
}

Result<Bytes> GameArchive::extract(const ArchiveEntry& entry) const
{
    Bytes bytes(entry.size);
    if (auto status = source_->read(entry.offset, bytes); !status) {
        return status.failure();
    }
    // The key is passed by value, so the entry keeps its starting key and can be extracted again.
    xorArchiveData(bytes, entry.key);
    return bytes;
}

void xorArchiveData(std::span<Byte> bytes, std::uint32_t key) noexcept
{
    std::size_t i = 0;
    // Whole chunks only, and the key advances after each: a starting key of 1 gives 1, 10, 73 for
    // the first three chunks.
    for (; i + 4 <= bytes.size(); i += 4) {
        bytes[i] ^= static_cast<Byte>(key);
        bytes[i + 1] ^= static_cast<Byte>(key >> 8);
        bytes[i + 2] ^= static_cast<Byte>(key >> 16);
        bytes[i + 3] ^= static_cast<Byte>(key >> 24);
        key = key * 7 + 3;
    }
    // Up to three bytes are left, masked with the low bytes of the key already advanced. Of six
    // bytes, the last two use the second key's lowest two bytes; a length divisible by four skips
    // this loop.
    for (std::size_t k = 0; i < bytes.size(); ++i, ++k) {
        bytes[i] ^= static_cast<Byte>(key >> (8 * k));
    }
}

bool sameArchiveName(std::string_view a, std::string_view b) noexcept
{
    // Folding maps one byte to one byte, so names of different lengths can't match, and the loop
    // may index both by i.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldedName(a[i]) != foldedName(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace korvanth
