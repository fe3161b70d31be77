#include "load/game_data.h"

#include <algorithm>
#include <utility>

#include "core/file_reader.h"
#include "core/game_archive.h"
#include "core/marshal_value.h"

namespace korvanth {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kArchiveName = "Game.rgss3a";
constexpr std::string_view kDataFolder = "Data";

struct FileNames {
    std::string_view archive;
    std::string_view loose;
    std::string_view entryClass;
};

constexpr std::array<FileNames, kGameDataFiles.size()> kFileNames{{
    {"Data\\Actors.rvdata2", "Actors.rvdata2", "RPG::Actor"},
    {"Data\\Skills.rvdata2", "Skills.rvdata2", "RPG::Skill"},
    {"Data\\Weapons.rvdata2", "Weapons.rvdata2", "RPG::Weapon"},
    {"Data\\Armors.rvdata2", "Armors.rvdata2", "RPG::Armor"},
    {"Data\\Items.rvdata2", "Items.rvdata2", "RPG::Item"},
}};

const FileNames& namesOf(GameDataFile file) noexcept
{
    return kFileNames[static_cast<std::size_t>(file)];
}

Failure brokenData(GameDataFile file, std::optional<std::int64_t> position, std::string detail)
{
    Failure failure;
    failure.kind = FailureKind::GameDataBroken;
    failure.entry = std::string(namesOf(file).archive);
    failure.position = position;
    failure.detail = std::move(detail);
    return failure;
}

bool isRegularFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The text of an entry's name. Ruby marks a UTF-8 String with its encoding; a String
// without one (ASCII-8BIT, as some of the game editor's versions leave an empty or
// imported name) is taken as UTF-8 when its bytes are, which is how the game shows it.
std::optional<std::string_view> nameText(MarshalRef name)
{
    if (name.kind() != ValueKind::String) {
        return std::nullopt;
    }
    if (const auto text = name.utf8()) {
        return text;
    }
    if (name.ivars().empty() && isValidUtf8(name.bytes())) {
        const ByteView bytes = name.bytes();
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    return std::nullopt;
}

// An entry of a database Array: its id and name, nothing for a gap or an unused slot, or
// the reason an entry of the right class is left out.
struct ReadEntry {
    std::optional<DatabaseEntry> entry;
    std::optional<std::string> leftOut;
};

Result<ReadEntry> readEntry(MarshalRef element, std::size_t index, GameDataFile file)
{
    if (element.isNil()) {
        return ReadEntry{};  // a gap in the ids
    }
    const std::string_view entryClass = namesOf(file).entryClass;
    if (element.kind() != ValueKind::Object || element.className() != entryClass) {
        return brokenData(file, element.at(), "element " + std::to_string(index) + " is no " + std::string(entryClass));
    }
    const MarshalRef name = element.ivar("@name");
    const auto text = nameText(name);
    if (!text) {
        // One entry the editor cannot name costs that entry, not the database.
        return ReadEntry{.leftOut = name.kind() == ValueKind::String ? "not UTF-8" : "no text"};
    }
    if (text->empty()) {
        return ReadEntry{};  // an unused slot of the database
    }
    // The game looks entries up by their place in the Array, so the place is the id.
    // @id says the same in every database the game's editor writes; where it does not,
    // it is not what the game goes by and is ignored.
    return ReadEntry{.entry = DatabaseEntry{
                         .id = static_cast<int>(index),
                         .name = std::string(*text),
                         .equipmentType = element.ivar("@etype_id").integer().value_or(0),
                     }};
}

// A file the location does not hold. where: the Data folder, or the archive.
Failure missingFile(GameDataFile file, fs::path where)
{
    Failure failure;
    failure.kind = FailureKind::GameDataMissing;
    failure.path = std::move(where);
    failure.entry = std::string(namesOf(file).archive);
    return failure;
}

Failure unreadableFile(GameDataFile file, Failure read)
{
    Failure failure = gameDataUnreadable(std::move(read));
    failure.entry = std::string(namesOf(file).archive);
    return failure;
}

Result<Bytes> readLooseFile(FileSystem& files, const fs::path& folder, GameDataFile file)
{
    const fs::path path = folder / kDataFolder / namesOf(file).loose;
    auto opened = ReadFile::open(files, path);
    if (!opened) {
        if (opened.failure().error == std::errc::no_such_file_or_directory) {
            return missingFile(file, folder / kDataFolder);
        }
        return unreadableFile(file, opened.failure());
    }
    if (opened->status().size > kMaxGameDataFileSize) {
        Failure failure = brokenData(file, std::nullopt, "larger than any database file");
        failure.path = path;
        return failure;
    }
    auto bytes = opened->readAll();
    if (!bytes) {
        return unreadableFile(file, bytes.failure());
    }
    return bytes;
}

Result<Bytes> readPackedFile(const GameArchive& archive, const fs::path& archivePath, GameDataFile file)
{
    const ArchiveEntry* entry = archive.find(namesOf(file).archive);
    if (!entry) {
        return missingFile(file, archivePath);
    }
    if (entry->size > kMaxGameDataFileSize) {
        Failure failure = brokenData(file, std::nullopt, "larger than any database file");
        failure.path = archivePath;
        return failure;
    }
    auto bytes = archive.extract(*entry);
    if (!bytes) {
        Failure failure = bytes.failure();
        failure.entry = std::string(namesOf(file).archive);
        return failure;
    }
    return bytes;
}

// What read gives for each file, in kGameDataFiles order (a Result has no empty state to
// fill an array with later).
template <class Read>
auto forEachFile(Read read) -> std::array<decltype(read(GameDataFile::Actors)), kGameDataFiles.size()>
{
    static_assert(kGameDataFiles.size() == 5);
    return {read(GameDataFile::Actors), read(GameDataFile::Skills), read(GameDataFile::Weapons),
            read(GameDataFile::Armors), read(GameDataFile::Items)};
}

// Every file's bytes at the location, or why a file has none. Fails when the archive
// itself cannot be read.
using FileBytes = std::array<Result<Bytes>, kGameDataFiles.size()>;

Result<FileBytes> readFiles(FileSystem& fileSystem, const GameDataLocation& location)
{
    if (!location.packed) {
        return forEachFile([&](GameDataFile file) { return readLooseFile(fileSystem, location.folder, file); });
    }
    const fs::path archivePath = location.folder / kArchiveName;
    auto archive = GameArchive::openFile(archivePath, fileSystem);
    if (!archive) {
        return archive.failure();
    }
    return forEachFile([&](GameDataFile file) { return readPackedFile(*archive, archivePath, file); });
}

// Sorts armours into the four slots by their equipment type. An armour of any other
// type (none, or one a script added) goes into no slot.
void sortArmours(std::vector<DatabaseEntry>& armours, GameData& data)
{
    for (DatabaseEntry& armour : armours) {
        std::vector<GameEntry>* slot = nullptr;
        switch (armour.equipmentType) {
        case 1: slot = &data.shields; break;
        case 2: slot = &data.helmets; break;
        case 3: slot = &data.armours; break;
        case 4: slot = &data.accessories; break;
        default: continue;
        }
        slot->push_back(GameEntry{armour.id, std::move(armour.name)});
    }
}

std::vector<GameEntry> plainEntries(std::vector<DatabaseEntry>& entries)
{
    std::vector<GameEntry> plain;
    plain.reserve(entries.size());
    for (DatabaseEntry& entry : entries) {
        plain.push_back(GameEntry{entry.id, std::move(entry.name)});
    }
    return plain;
}

}  // namespace

std::string_view archiveNameOf(GameDataFile file) noexcept
{
    return namesOf(file).archive;
}

std::string_view fileNameOf(GameDataFile file) noexcept
{
    return namesOf(file).loose;
}

std::string_view entryClassOf(GameDataFile file) noexcept
{
    return namesOf(file).entryClass;
}

std::optional<GameDataLocation> gameDataIn(const fs::path& folder)
{
    // The engine reads a loose file before looking into the archive, so a folder with
    // both is read from its loose files, as the game does.
    std::size_t loose = 0;
    for (const GameDataFile file : kGameDataFiles) {
        loose += isRegularFile(folder / kDataFolder / namesOf(file).loose) ? 1 : 0;
    }
    if (loose == kGameDataFiles.size()) {
        return GameDataLocation{folder, false};
    }
    if (isRegularFile(folder / kArchiveName)) {
        return GameDataLocation{folder, true};
    }
    // A game whose Data folder lacks a file: the rest are still its names.
    if (loose > 0) {
        return GameDataLocation{folder, false};
    }
    return std::nullopt;
}

std::optional<GameDataLocation> findGameData(const fs::path& saveFile)
{
    std::error_code ec;
    fs::path folder = fs::absolute(saveFile, ec).parent_path();
    if (ec) {
        return std::nullopt;
    }
    for (int level = 0; level <= kGameFolderLevelsAbove; ++level) {
        if (auto found = gameDataIn(folder)) {
            return found;
        }
        if (folder == folder.root_path() || !folder.has_parent_path()) {
            break;
        }
        folder = folder.parent_path();
    }
    return std::nullopt;
}

Result<DatabaseFile> readDatabaseFile(ByteView bytes, GameDataFile file)
{
    if (bytes.size() > kMaxGameDataFileSize) {
        return brokenData(file, std::nullopt, "larger than any database file");
    }
    auto tree = readMarshalTree(bytes);
    if (!tree) {
        return brokenData(file, tree.failure().position, tree.failure().detail);
    }
    if (tree->dumpCount() != 1) {
        return brokenData(file, std::nullopt, "holds " + std::to_string(tree->dumpCount()) + " dumps, not one");
    }
    const MarshalRef root = tree->root();
    if (root.kind() != ValueKind::Array) {
        return brokenData(file, root.at(), "not an Array");
    }
    DatabaseFile read;
    for (std::size_t index = 1; index < root.size(); ++index) {
        auto entry = readEntry(root[index], index, file);
        if (!entry) {
            return entry.failure();
        }
        if (entry->entry) {
            read.entries.push_back(std::move(*entry->entry));
        } else if (entry->leftOut) {
            read.leftOut.push_back(LeftOutEntry{file, static_cast<int>(index), std::move(*entry->leftOut)});
        }
    }
    return read;
}

namespace {

// The database from each file's entries, or each file's problem.
GameData gameDataOf(std::array<Result<DatabaseFile>, kGameDataFiles.size()> read)
{
    GameData data;
    std::array<std::vector<DatabaseEntry>, kGameDataFiles.size()> entries;
    for (const GameDataFile file : kGameDataFiles) {
        auto& one = read[static_cast<std::size_t>(file)];
        if (!one) {
            data.problems.push_back(GameFileProblem{file, one.failure()});
            continue;
        }
        entries[static_cast<std::size_t>(file)] = std::move(one->entries);
        data.leftOut.insert(data.leftOut.end(), one->leftOut.begin(), one->leftOut.end());
    }
    data.actors = plainEntries(entries[static_cast<std::size_t>(GameDataFile::Actors)]);
    data.skills = plainEntries(entries[static_cast<std::size_t>(GameDataFile::Skills)]);
    data.weapons = plainEntries(entries[static_cast<std::size_t>(GameDataFile::Weapons)]);
    data.items = plainEntries(entries[static_cast<std::size_t>(GameDataFile::Items)]);
    sortArmours(entries[static_cast<std::size_t>(GameDataFile::Armors)], data);
    return data;
}

}  // namespace

bool holds(const GameData& data, GameDataFile file) noexcept
{
    return std::ranges::none_of(data.problems, [file](const GameFileProblem& p) { return p.file == file; });
}

fs::path fileAt(const GameDataLocation& location, GameDataFile file)
{
    return location.packed ? location.folder / kArchiveName : location.folder / kDataFolder / namesOf(file).loose;
}

GameData readGameData(const std::array<ByteView, kGameDataFiles.size()>& files)
{
    return gameDataOf(
        forEachFile([&](GameDataFile file) { return readDatabaseFile(files[static_cast<std::size_t>(file)], file); }));
}

Result<GameData> loadGameData(const GameDataLocation& location, FileSystem& fileSystem)
{
    auto files = readFiles(fileSystem, location);
    if (!files) {
        return files.failure();
    }
    // A file's entries, or its problem naming the file it lies in.
    const auto entriesOf = [&](GameDataFile file) -> Result<DatabaseFile> {
        const auto& bytes = (*files)[static_cast<std::size_t>(file)];
        if (!bytes) {
            return bytes.failure();
        }
        auto read = readDatabaseFile(*bytes, file);
        if (!read) {
            Failure failure = read.failure();
            failure.path = fileAt(location, file);
            return failure;
        }
        return read;
    };
    GameData data = gameDataOf(forEachFile(entriesOf));
    data.folder = location.folder;
    data.packed = location.packed;
    return data;
}

Result<GameData> loadGameDataFor(const fs::path& saveFile, const std::optional<fs::path>& gameFolder)
{
    const auto location = gameFolder ? gameDataIn(*gameFolder) : findGameData(saveFile);
    if (!location) {
        Failure failure;
        failure.kind = FailureKind::GameDataNotFound;
        std::error_code ec;
        failure.path = gameFolder ? *gameFolder : fs::absolute(saveFile, ec).parent_path();
        return failure;
    }
    return loadGameData(*location);
}

}  // namespace korvanth
