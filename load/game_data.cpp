#include "load/game_data.h"

#include <cerrno>
#include <fstream>
#include <utility>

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

constexpr std::array<FileNames, 4> kFileNames{{
    {"Data\\Actors.rvdata2", "Actors.rvdata2", "RPG::Actor"},
    {"Data\\Skills.rvdata2", "Skills.rvdata2", "RPG::Skill"},
    {"Data\\Weapons.rvdata2", "Weapons.rvdata2", "RPG::Weapon"},
    {"Data\\Armors.rvdata2", "Armors.rvdata2", "RPG::Armor"},
}};

const FileNames& namesOf(GameDataFile file) noexcept
{
    return kFileNames[static_cast<std::size_t>(file)];
}

Failure brokenData(GameDataFile file, std::int64_t position, std::string detail)
{
    Failure failure;
    failure.kind = FailureKind::GameDataBroken;
    failure.entry = std::string(namesOf(file).archive);
    failure.position = position;
    failure.detail = std::move(detail);
    return failure;
}

Failure unreadable(const fs::path& path, std::error_code error)
{
    Failure failure;
    failure.kind = FailureKind::GameDataUnreadable;
    failure.path = path;
    failure.error = error;
    return failure;
}

bool isRegularFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The entry at element index of a database Array, when it is one with a name.
Result<std::optional<DatabaseEntry>> readEntry(MarshalRef element, std::size_t index, GameDataFile file)
{
    if (element.isNil()) {
        return std::optional<DatabaseEntry>();  // a gap in the ids
    }
    const std::string_view entryClass = namesOf(file).entryClass;
    if (element.kind() != ValueKind::Object || element.className() != entryClass) {
        return brokenData(file, element.at(), "element " + std::to_string(index) + " is no " + std::string(entryClass));
    }
    const MarshalRef name = element.ivar("@name");
    const auto text = name.utf8();
    if (!text || name.kind() != ValueKind::String) {
        return brokenData(file, name ? name.at() : element.at(),
                          "element " + std::to_string(index) + " has no UTF-8 name");
    }
    if (text->empty()) {
        return std::optional<DatabaseEntry>();  // an unused slot of the database
    }
    // The game looks entries up by their place in the Array, so the place is the id.
    // @id says the same in every database the game's editor writes; where it does not,
    // it is not what the game goes by and is ignored.
    return std::optional<DatabaseEntry>(DatabaseEntry{
        .id = static_cast<int>(index),
        .name = std::string(*text),
        .equipmentType = element.ivar("@etype_id").integer().value_or(0),
    });
}

Result<Bytes> readLooseFile(const fs::path& folder, GameDataFile file)
{
    const fs::path path = folder / kDataFolder / namesOf(file).loose;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) {
        return unreadable(path, ec);
    }
    if (size > kMaxGameDataFileSize) {
        Failure failure = brokenData(file, 0, "larger than any database file");
        failure.path = path;
        return failure;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    Bytes bytes(size);
    if (in) {
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    }
    if (!in || static_cast<std::uint64_t>(in.gcount()) != size) {
        return unreadable(path, std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
    }
    return bytes;
}

Result<std::array<Bytes, 4>> readLooseFiles(const fs::path& folder)
{
    std::array<Bytes, 4> files;
    for (const GameDataFile file : kGameDataFiles) {
        auto bytes = readLooseFile(folder, file);
        if (!bytes) {
            return bytes.failure();
        }
        files[static_cast<std::size_t>(file)] = std::move(bytes).value();
    }
    return files;
}

Result<std::array<Bytes, 4>> readPackedFiles(const fs::path& archivePath)
{
    auto archive = GameArchive::openFile(archivePath);
    if (!archive) {
        return archive.failure();
    }
    std::array<Bytes, 4> files;
    for (const GameDataFile file : kGameDataFiles) {
        const ArchiveEntry* entry = archive->find(namesOf(file).archive);
        if (!entry || entry->size > kMaxGameDataFileSize) {
            Failure failure =
                brokenData(file, 0, entry ? "larger than any database file" : "the archive does not hold it");
            failure.path = archivePath;
            return failure;
        }
        auto bytes = archive->extract(*entry);
        if (!bytes) {
            return bytes.failure();
        }
        files[static_cast<std::size_t>(file)] = std::move(bytes).value();
    }
    return files;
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
    bool allLoose = true;
    for (const GameDataFile file : kGameDataFiles) {
        allLoose = allLoose && isRegularFile(folder / kDataFolder / namesOf(file).loose);
    }
    if (allLoose) {
        return GameDataLocation{folder, false};
    }
    if (isRegularFile(folder / kArchiveName)) {
        return GameDataLocation{folder, true};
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

Result<std::vector<DatabaseEntry>> readDatabaseFile(ByteView bytes, GameDataFile file)
{
    if (bytes.size() > kMaxGameDataFileSize) {
        return brokenData(file, 0, "larger than any database file");
    }
    auto tree = readMarshalTree(bytes);
    if (!tree) {
        return brokenData(file, tree.failure().position, tree.failure().detail);
    }
    if (tree->dumpCount() != 1) {
        return brokenData(file, 0, "holds " + std::to_string(tree->dumpCount()) + " dumps, not one");
    }
    const MarshalRef root = tree->root();
    if (root.kind() != ValueKind::Array) {
        return brokenData(file, root.at(), "not an Array");
    }
    std::vector<DatabaseEntry> entries;
    for (std::size_t index = 1; index < root.size(); ++index) {
        auto entry = readEntry(root[index], index, file);
        if (!entry) {
            return entry.failure();
        }
        if (*entry) {
            entries.push_back(std::move(**entry));
        }
    }
    return entries;
}

Result<GameData> readGameData(const std::array<ByteView, 4>& files)
{
    std::array<std::vector<DatabaseEntry>, 4> read;
    for (const GameDataFile file : kGameDataFiles) {
        const auto k = static_cast<std::size_t>(file);
        auto entries = readDatabaseFile(files[k], file);
        if (!entries) {
            return entries.failure();
        }
        read[k] = std::move(entries).value();
    }
    GameData data;
    data.actors = plainEntries(read[static_cast<std::size_t>(GameDataFile::Actors)]);
    data.skills = plainEntries(read[static_cast<std::size_t>(GameDataFile::Skills)]);
    data.weapons = plainEntries(read[static_cast<std::size_t>(GameDataFile::Weapons)]);
    sortArmours(read[static_cast<std::size_t>(GameDataFile::Armors)], data);
    return data;
}

Result<GameData> loadGameData(const GameDataLocation& location)
{
    const fs::path archivePath = location.folder / kArchiveName;
    auto files = location.packed ? readPackedFiles(archivePath) : readLooseFiles(location.folder);
    if (!files) {
        return files.failure();
    }
    std::array<ByteView, 4> views;
    for (std::size_t k = 0; k < views.size(); ++k) {
        views[k] = (*files)[k];
    }
    auto data = readGameData(views);
    if (!data) {
        Failure failure = data.failure();
        failure.path = archivePath;
        if (!location.packed) {
            for (const GameDataFile file : kGameDataFiles) {
                if (failure.entry == namesOf(file).archive) {
                    failure.path = location.folder / kDataFolder / namesOf(file).loose;
                }
            }
        }
        return failure;
    }
    data->folder = location.folder;
    data->packed = location.packed;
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
