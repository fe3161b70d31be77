// The game's own database: the names of its actors, skills, weapons, armours and items,
// read from the files the game itself loads.
//
// A game folder holds them as loose files, Data/Actors.rvdata2, Data/Skills.rvdata2,
// Data/Weapons.rvdata2, Data/Armors.rvdata2 and Data/Items.rvdata2, or packed in
// Game.rgss3a. Each file is one Marshal dump of an Array whose element i is the entry with
// id i (element 0 is nil), an object of class RPG::Actor, RPG::Skill, RPG::Weapon,
// RPG::Armor or RPG::Item.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bytes.h"
#include "core/file_system.h"
#include "core/result.h"

namespace korvanth {

// A database file larger than this is not the game's (a real one is well under 1 MB).
inline constexpr std::uint64_t kMaxGameDataFileSize = 16u << 20;

// How many folders above the save's own are searched for the game.
inline constexpr int kGameFolderLevelsAbove = 2;

struct GameEntry {
    int id = 0;
    std::string name;  // UTF-8, never empty

    friend bool operator==(const GameEntry&, const GameEntry&) = default;
};

// The database files, by the name the archive gives them.
enum class GameDataFile : std::uint8_t { Actors, Skills, Weapons, Armors, Items };
inline constexpr std::array<GameDataFile, 5> kGameDataFiles{
    GameDataFile::Actors, GameDataFile::Skills, GameDataFile::Weapons, GameDataFile::Armors, GameDataFile::Items};

// An entry of the right class whose name cannot be read (not a String, or not text in
// UTF-8): it is left out, the rest of its file kept.
struct LeftOutEntry {
    GameDataFile file = GameDataFile::Actors;
    int id = 0;
    std::string reason;  // for a developer: "not UTF-8", "no text"

    friend bool operator==(const LeftOutEntry&, const LeftOutEntry&) = default;
};

// A database file whose names could not be read: missing (GameDataMissing), unreadable
// (GameDataUnreadable, GameArchiveBroken for its entry) or not the game's (GameDataBroken).
// Its lists are empty and its names are the built-in ones; the other files are read as usual.
struct GameFileProblem {
    GameDataFile file = GameDataFile::Actors;
    Failure reason;
};

// The named entries of the database, each list in ascending id.
struct GameData {
    std::filesystem::path folder;  // the game folder the names came from
    bool packed = false;           // read from Game.rgss3a rather than loose files
    // The files whose names could not be read, in kGameDataFiles order; none when every file
    // was read (a GameData made in memory holds every file).
    std::vector<GameFileProblem> problems;
    std::vector<GameEntry> weapons;
    std::vector<GameEntry> shields;      // armours of equipment type 1
    std::vector<GameEntry> helmets;      // 2
    std::vector<GameEntry> armours;      // 3
    std::vector<GameEntry> accessories;  // 4
    std::vector<GameEntry> skills;
    std::vector<GameEntry> actors;
    std::vector<GameEntry> items;
    std::vector<LeftOutEntry> leftOut;  // in file order, then id
};

// "Data\Skills.rvdata2", as an archive names it.
[[nodiscard]] std::string_view archiveNameOf(GameDataFile file) noexcept;
// "Skills.rvdata2", the loose file in the Data folder.
[[nodiscard]] std::string_view fileNameOf(GameDataFile file) noexcept;
// "RPG::Skill", the class of its entries.
[[nodiscard]] std::string_view entryClassOf(GameDataFile file) noexcept;

// Whether the file's names were read (it has no problem).
[[nodiscard]] bool holds(const GameData& data, GameDataFile file) noexcept;

// Where a game's database lies.
struct GameDataLocation {
    std::filesystem::path folder;  // the game folder
    bool packed = false;           // Game.rgss3a; otherwise the Data folder's loose files

    friend bool operator==(const GameDataLocation&, const GameDataLocation&) = default;
};

// The file a database file is read from at a location: Data/NAME.rvdata2, or Game.rgss3a.
[[nodiscard]] std::filesystem::path fileAt(const GameDataLocation& location, GameDataFile file);

// The database in one folder: its Data folder when it holds all the files, otherwise its
// Game.rgss3a, otherwise its Data folder when it holds some of them (the others missing);
// nullopt when it has none of them.
[[nodiscard]] std::optional<GameDataLocation> gameDataIn(const std::filesystem::path& folder);

// The database nearest a save: in the save's own folder or up to kGameFolderLevelsAbove
// folders above it, the nearest first.
[[nodiscard]] std::optional<GameDataLocation> findGameData(const std::filesystem::path& saveFile);

// One database file's entries: every named one, in ascending id, and those left out
// because their name cannot be read. A name is read as UTF-8 when the String says so, or
// says no encoding at all and its bytes are valid UTF-8. Fails with kind GameDataBroken
// (entry: the file as the archive names it, position in the file, detail) when the bytes
// are not one dump of an Array of the file's entry class.
struct DatabaseEntry {
    int id = 0;
    std::string name;
    std::int64_t equipmentType = 0;  // @etype_id; 0 where the entry has none
};
struct DatabaseFile {
    std::vector<DatabaseEntry> entries;
    std::vector<LeftOutEntry> leftOut;
};
[[nodiscard]] Result<DatabaseFile> readDatabaseFile(ByteView bytes, GameDataFile file);

// The database from the files' bytes (in kGameDataFiles order), each file on its own: one
// that is not the game's is a problem of that file alone.
[[nodiscard]] GameData readGameData(const std::array<ByteView, kGameDataFiles.size()>& files);

// Reads the database at a location, each file on its own: a file missing (GameDataMissing;
// path: the Data folder, or the archive), unreadable (GameDataUnreadable) or broken
// (GameArchiveBroken, GameDataBroken; path: the file, or the archive) is a problem of that
// file, the others read as usual. Fails as a whole only when the archive itself cannot be
// read (GameDataUnreadable, GameArchiveBroken; path: the archive).
[[nodiscard]] Result<GameData> loadGameData(const GameDataLocation& location, FileSystem& files = systemFileSystem());

// The database for a save: from gameFolder alone when one is given, otherwise the one
// findGameData finds. Fails with kind GameDataNotFound (path: the folder given, or the
// save's folder) when there is none, or as loadGameData does.
[[nodiscard]] Result<GameData> loadGameDataFor(const std::filesystem::path& saveFile,
                                               const std::optional<std::filesystem::path>& gameFolder = {});

}  // namespace korvanth
