/*
 * Checks the archive reader against an archive packed by Ruby, with the same database files lying
 * loose beside it as the reference. The game is built once and shared: its folder serves reading
 * from disk, its bytes reading from memory. On a sound archive the tests go from opening to
 * entries or find, then to extract. The failing cases use damaged copies, a table built by hand
 * and a path with no file, and check what failed and where.
 */
#include "core/game_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"

namespace korvanth {
namespace {

namespace fs = std::filesystem;

// The archive make_game.rb packs, and the loose files it holds.
struct PackedGame {
    fs::path folder;
    Bytes archive;
};

const PackedGame& packedGame()
{
    // Built on the first call and then reused, so the Ruby script runs once in a process. Tests
    // must leave the folder as it is; a change would reach those that run later.
    static const PackedGame game = [] {
        const fs::path folder = test::makeGame({"--loose", "--packed"}, fs::temp_directory_path() / "korvanth-archive");
        return PackedGame{folder, test::readBytes(folder / "Game.rgss3a")};
    }();
    return game;
}

TEST(GameArchive, ListsAndExtractsWhatRubyPacked)
{
    const auto archive = GameArchive::openFile(packedGame().folder / "Game.rgss3a");
    ASSERT_TRUE(archive.ok()) << archive.failure().detail;
    std::vector<std::string> names;
    for (const auto& entry : archive->entries()) {
        names.push_back(entry.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Graphics\\System\\Window.png", "Data\\Actors.rvdata2",
                                               "Data\\Skills.rvdata2", "Data\\Weapons.rvdata2", "Data\\Armors.rvdata2",
                                               "Data\\Items.rvdata2", "Data\\Map001.rvdata2"}));
    // Ruby wrote the same dumps loose and packed; their sizes leave every remainder of four.
    for (const char* file : {"Actors", "Skills", "Weapons", "Armors", "Items"}) {
        SCOPED_TRACE(file);
        const ArchiveEntry* entry = archive->find(std::string("Data\\") + file + ".rvdata2");
        ASSERT_NE(entry, nullptr);
        const auto bytes = archive->extract(*entry);
        ASSERT_TRUE(bytes.ok());
        EXPECT_EQ(*bytes, test::readBytes(packedGame().folder / "Data" / (std::string(file) + ".rvdata2")));
    }
}

TEST(GameArchive, NamesCompareWithoutCaseOrSlashDirection)
{
    const auto archive = GameArchive::open(memorySource(packedGame().archive));
    ASSERT_TRUE(archive.ok());
    const struct {
        const char* name;
        const char* found;
    } cases[] = {
        {"Data\\Skills.rvdata2", "Data\\Skills.rvdata2"},
        {"data\\SKILLS.rvdata2", "Data\\Skills.rvdata2"},
        {"Data/Skills.rvdata2", "Data\\Skills.rvdata2"},
        {"graphics/system/window.PNG", "Graphics\\System\\Window.png"},
        {"Data\\Skills.rvdata", nullptr},
        {"Skills.rvdata2", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const ArchiveEntry* entry = archive->find(c.name);
        if (c.found == nullptr) {
            EXPECT_EQ(entry, nullptr) << c.name;
        } else {
            ASSERT_NE(entry, nullptr) << c.name;
            // The entry carries the spelling stored in the archive, not the one asked for:
            // graphics/system/window.PNG gives Graphics\System\Window.png.
            EXPECT_EQ(entry->name, c.found);
        }
    }
}

TEST(GameArchive, DataKeyStreamRoundTrips)
{
    // Every length around the four-byte chunks: the same step encrypts and decrypts, and
    // the key moves on after each whole chunk only.
    for (std::size_t length = 0; length <= 9; ++length) {
        // Zero bytes XORed with the key stream show the stream itself, so its bytes can be checked
        // directly.
        Bytes bytes(length, 0);
        xorArchiveData(bytes, 0x01020304);
        if (length >= 4) {
            EXPECT_EQ(bytes[0], 0x04);
            EXPECT_EQ(bytes[3], 0x01);
        }
        if (length >= 5) {
            // After one whole chunk the key is key * 7 + 3, here 0x070E151F, and its lowest byte
            // goes first, so the fifth byte is 0x1F.
            EXPECT_EQ(bytes[4], static_cast<Byte>(0x01020304u * 7 + 3));
        }
        xorArchiveData(bytes, 0x01020304);
        EXPECT_EQ(bytes, Bytes(length, 0)) << length;
    }
}

// Byte positions in the archive make_game.rb writes: the header, then the first entry
// (offset, size, file key, name length, name).
constexpr std::size_t kFirstEntry = 12;
// The last entry (Data\Map001.rvdata2) follows six others of 16 bytes and a name each.
constexpr std::size_t kLastEntry = kFirstEntry + 6 * std::size_t{16} + 26 + 19 + 19 + 20 + 19 + 18;

// Taking the bytes by value leaves the shared archive unchanged. Table fields are stored XORed
// with a key, so flipping a stored bit flips the same bit of the value read: mask 26 on the length
// of the first name, 26 bytes, gives 0.
Bytes with(Bytes bytes, std::size_t at, Byte xorMask)
{
    bytes.at(at) ^= xorMask;
    return bytes;
}

Bytes cut(const Bytes& bytes, std::size_t length)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size())));
}

TEST(GameArchive, HostileArchivesFailWithTheirPosition)
{
    const Bytes& good = packedGame().archive;
    const struct {
        const char* what;
        Bytes bytes;
        // Where the failure must be reported: the start of the entry for a bad offset or size, the
        // length field for a bad name length. A last file cut short is reported at its table
        // entry, 229, not at the end of the bytes.
        std::int64_t position;
    } cases[] = {
        {"empty", {}, 0},
        {"shorter than the header", cut(good, 11), 0},
        {"foreign magic", with(good, 0, 0x20), 0},
        {"another version", with(good, 7, 0x02), 7},
        {"no table", cut(good, 12), 12},
        {"cut inside an entry", cut(good, 20), 20},
        {"cut inside a name", cut(good, kFirstEntry + 16 + 3), kFirstEntry + 16},
        {"cut inside the last file", cut(good, good.size() - 1), kLastEntry},
        {"an offset past the end", with(good, kFirstEntry + 3, 0x40), kFirstEntry},
        {"a size past the end", with(good, kFirstEntry + 7, 0x40), kFirstEntry},
        {"a name too long", with(good, kFirstEntry + 13, 0x10), kFirstEntry + 12},
        {"a name of no bytes", with(good, kFirstEntry + 12, 26), kFirstEntry + 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto archive = GameArchive::open(memorySource(c.bytes), "Game.rgss3a");
        ASSERT_FALSE(archive.ok());
        EXPECT_EQ(archive.failure().kind, FailureKind::GameArchiveBroken);
        EXPECT_EQ(archive.failure().position, c.position) << archive.failure().detail;
        EXPECT_EQ(archive.failure().path, "Game.rgss3a");
        EXPECT_FALSE(archive.failure().detail.empty());
    }
}

TEST(GameArchive, ATableThatNeverEnds)
{
    // Entries that are all the same file, without the entry that ends the table: the
    // reader stops at its limit, not at the end of memory.
    Bytes bytes = {'R', 'G', 'S', 'S', 'A', 'D', 0, 3, 0, 0, 0, 0};  // k = 0, key 3
    const auto u32 = [&](std::uint32_t v) {
        v ^= 3;
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<Byte>(v >> (8 * i)));
        }
    };
    // One entry more than the limit, 17 bytes each: four fields of 4 bytes and a name of 1. The
    // failure is expected at the start of that extra entry.
    for (std::size_t i = 0; i <= kMaxArchiveEntries; ++i) {
        // Offset 12 lies inside the archive and size 0 runs past nothing, so no entry is refused
        // for itself.
        u32(12);  // offset
        u32(0);   // size
        u32(0);   // key
        u32(1);   // name length
        bytes.push_back('a' ^ 3);
    }
    const auto archive = GameArchive::open(memorySource(bytes));
    ASSERT_FALSE(archive.ok());
    EXPECT_EQ(archive.failure().kind, FailureKind::GameArchiveBroken);
    EXPECT_EQ(archive.failure().position, static_cast<std::int64_t>(12 + 17 * kMaxArchiveEntries));
}

TEST(GameArchive, AFileThatCannotBeRead)
{
    const fs::path missing = test::testFolder() / "Game.rgss3a";
    const auto archive = GameArchive::openFile(missing);
    ASSERT_FALSE(archive.ok());
    EXPECT_EQ(archive.failure().kind, FailureKind::GameDataUnreadable);
    EXPECT_EQ(archive.failure().path, missing);
    // The system's error must come through, so a missing file can be told from one that is there
    // but broken.
    EXPECT_EQ(archive.failure().error, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace korvanth
