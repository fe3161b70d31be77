// korvanth-save: the editor without its window. Reads and changes a save with the same
// functions the window uses, so one edit gives the same bytes from either.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "core/version.h"
#include "data/name_tables.h"
#include "disk/save_edit.h"
#include "disk/temp_files.h"
#include "edit/edit_operations.h"
#include "edit/generals.h"
#include "edit/limits.h"
#include "edit/other_values.h"
#include "edit/rosters.h"
#include "load/game_catalog.h"
#include "load/load_save.h"
#include "load/save_diff.h"
#include "messages/failure_text.h"
#include "messages/refusal_text.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using korvanth::LoadedSave;
using korvanth::data::Catalog;
using korvanth::data::CatalogColumn;
using nlohmann::ordered_json;

// Exit statuses: 0 done (a warning, if any, on stderr); 1 refused or failed, the save as it
// was (also a command line that cannot be read); 3 an internal error; 4 the change was
// written, but its result could not be printed; 5 the game saved in the last instant: its
// save was kept, the change was not written to the save but kept beside it.
constexpr int kRefused = 1;
constexpr int kWrittenButNotPrinted = 4;
constexpr int kSavedMeanwhile = 5;

// Thrown for a command that cannot be carried out; main prints it and exits with status.
struct CommandError {
    std::string message;
    int status = kRefused;
};

CommandError failed(const korvanth::Failure& failure)
{
    return CommandError{korvanth::failureText(failure),
                        failure.kind == korvanth::FailureKind::SavedMeanwhile ? kSavedMeanwhile : kRefused};
}

// Thrown when standard output fails (a full disk, a closed pipe).
struct OutputError {
    std::error_code error;
};

// Whether this run has written a save: an output error then must not look like a refusal.
bool savedSomething = false;

// The command's run: the file system it writes through and the backup it made.
korvanth::WriteRun commandRun;

constexpr const char* kAttributeKeys[] = {"wu", "ji", "zhi", "fang", "su", "gong"};
constexpr const char* kSlotKeys[] = {"weapon", "shield", "helmet", "armour", "accessory"};
// The catalog's columns, in CatalogColumn order.
constexpr const char* kColumnKeys[] = {"weapon", "shield", "helmet", "armour", "accessory", "skill", "general", "item"};

// A save named on the command line, and the game folder --game names for it.
struct SaveArgument {
    std::string file;
    std::optional<std::filesystem::path> game;
};

template <class T>
ordered_json orNull(const std::optional<T>& value)
{
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

ordered_json membersJson(const korvanth::data::Catalog& catalog, const std::optional<korvanth::IntegerArray>& roster)
{
    if (!roster) {
        return nullptr;
    }
    ordered_json members = ordered_json::array();
    for (const auto id : roster->values) {
        members.push_back({{"code", korvanth::data::codeForGameId(id)}, {"name", catalog.memberLabel(id)}});
    }
    return members;
}

ordered_json locksJson(const std::optional<korvanth::IntegerArray>& locks)
{
    return locks ? ordered_json(locks->values) : ordered_json(nullptr);
}

// One Hash of the inventory: id, name (null for an id the catalog does not name) and count.
ordered_json inventoryJson(const korvanth::data::Catalog& catalog, korvanth::InventoryKind kind,
                           const std::optional<korvanth::WeaponInventory>& inventory)
{
    if (!inventory) {
        return nullptr;
    }
    ordered_json rows = ordered_json::array();
    for (const auto& w : inventory->weapons) {
        const std::string name = korvanth::inventoryName(catalog, kind, w.id);
        rows.push_back({{"id", w.id},
                        {"name", name.empty() ? ordered_json(nullptr) : ordered_json(name)},
                        {"quantity", w.quantity}});
    }
    return rows;
}

ordered_json weaponsJson(const korvanth::data::Catalog& catalog,
                         const std::optional<korvanth::WeaponInventory>& inventory)
{
    if (!inventory) {
        return nullptr;
    }
    ordered_json weapons = ordered_json::array();
    for (const auto& w : inventory->weapons) {
        weapons.push_back({{"id", w.id}, {"name", catalog.weaponName(w.id)}, {"quantity", w.quantity}});
    }
    return weapons;
}

// An item or skill of a general: its id, and its name as the window shows it; null for an
// id the catalog does not name.
ordered_json namedIdJson(const Catalog& catalog, CatalogColumn column, std::int64_t id)
{
    const auto* row = catalog.find(column, id);
    return {{"id", id}, {"name", row ? ordered_json(catalog.label(column, *row)) : ordered_json(nullptr)}};
}

ordered_json generalJson(const Catalog& catalog, std::size_t row, const korvanth::GeneralRecord& general)
{
    ordered_json attributes, equipment;
    for (std::size_t k = 0; k < korvanth::kAttributeCount; ++k)
        attributes[kAttributeKeys[k]] = general.values.attributes[k];
    for (std::size_t s = 0; s < korvanth::kEquipmentSlots; ++s)
        equipment[kSlotKeys[s]] = namedIdJson(catalog, korvanth::equipmentColumn(s), general.values.equipment[s]);
    ordered_json skills = ordered_json::array();
    for (const auto id : general.values.skills)
        skills.push_back(namedIdJson(catalog, CatalogColumn::Skill, id));
    return {{"row", row + 1},
            {"name", general.name},
            {"position", general.position},
            {"attributes", attributes},
            {"level", general.values.level},
            {"equipment", equipment},
            {"skills", skills},
            {"writable", general.layout.complete()}};
}

std::string utf8Path(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Where the names came from: the game folder, or the names built into the program.
ordered_json namesJson(const Catalog& catalog)
{
    if (catalog.source() == Catalog::Source::Game) {
        return {{"source", "game"}, {"folder", utf8Path(catalog.folder())}};
    }
    return {{"source", "built-in"}};
}

// Every column of the catalog, rows of id and name as the window lists them; generals
// with the code the party and office commands take.
ordered_json catalogJson(const Catalog& catalog)
{
    ordered_json out = {{"names", namesJson(catalog)}};
    for (std::size_t c = 0; c < std::size(kColumnKeys); ++c) {
        const auto column = static_cast<CatalogColumn>(c);
        ordered_json rows = ordered_json::array();
        for (const auto& row : catalog.column(column)) {
            ordered_json entry = {{"id", row.id}, {"name", catalog.label(column, row)}};
            if (column == CatalogColumn::General)
                entry["code"] = korvanth::data::codeForGameId(row.id);
            rows.push_back(std::move(entry));
        }
        out[kColumnKeys[c]] = std::move(rows);
    }
    return out;
}

ordered_json saveJson(const LoadedSave& save)
{
    const auto& s = save.summary;
    const auto& r = save.rosters;
    ordered_json markers = ordered_json::object();
    for (const auto& entry : korvanth::kMarkers)
        markers[std::string(entry.field)] = orNull(save.markers[entry.marker]);
    ordered_json generals = ordered_json::array();
    for (std::size_t i = 0; i < save.generals.size(); ++i)
        generals.push_back(generalJson(*save.catalog, i, save.generals[i]));
    return {
        {"names", namesJson(*save.catalog)},
        {"partyCount", orNull(s.partyCount)},
        {"officeCount", orNull(s.officeCount)},
        {"battleMembersCount", orNull(s.battleMembersCount)},
        {"gold", orNull(s.gold)},
        {"training", orNull(s.training)},
        {"talentLimit", orNull(s.talentLimit)},
        {"markers", markers},
        {"party", membersJson(*save.catalog, r.party)},
        {"office", membersJson(*save.catalog, r.office)},
        {"joinLocks", locksJson(r.joinLocks)},
        {"removeLocks", locksJson(r.removeLocks)},
        {"weapons", weaponsJson(*save.catalog, r.weapons)},
        {"inventory",
         {{"weapons", inventoryJson(*save.catalog, korvanth::InventoryKind::Weapons, r.weapons)},
          {"armours", inventoryJson(*save.catalog, korvanth::InventoryKind::Armours, r.armours)},
          {"items", inventoryJson(*save.catalog, korvanth::InventoryKind::Items, r.items)}}},
        {"generals", generals},
    };
}

// A file named on the command line. The arguments are UTF-8 (on Windows, converted from the
// UTF-16 command line), and become a path without passing through a code page.
std::filesystem::path pathOf(const std::string& utf8)
{
#if defined(_WIN32)
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

// The names for a save (or, without one, for the game folder alone). Falling back to the
// built-in names goes unremarked only when no game data was looked for by name and none
// was found; otherwise stderr says why.
std::shared_ptr<const Catalog> chooseCatalog(const SaveArgument& save)
{
    if (save.file.empty() && !save.game) {
        return Catalog::builtIn();
    }
    auto choice = korvanth::chooseCatalog(pathOf(save.file), save.game);
    if (choice.fallback && (save.game || choice.fallback->kind != korvanth::FailureKind::GameDataNotFound)) {
        std::cerr << "korvanth-save: " << korvanth::builtInNamesText(*choice.fallback) << '\n';
    }
    for (const auto& entry : choice.leftOut) {
        std::cerr << "korvanth-save: " << korvanth::leftOutEntryText(entry) << '\n';
    }
    return std::move(choice.catalog);
}

LoadedSave open(const SaveArgument& file)
{
    auto save = korvanth::loadSave(pathOf(file.file), chooseCatalog(file));
    if (!save) {
        throw CommandError{korvanth::failureText(save.failure())};
    }
    return std::move(save).value();
}

// The warning of a write that happened, on stderr; the command still succeeds.
void warnAfterWrite(const korvanth::SavedEdit& edit)
{
    savedSomething = savedSomething || edit.written;
    if (edit.warning) {
        std::cerr << "korvanth-save: 警告：" << korvanth::failureText(*edit.warning) << '\n';
    }
}

LoadedSave commit(const LoadedSave& save, korvanth::Change what, const korvanth::ImageChange& change)
{
    auto written = korvanth::applyEdit(save, change, what, commandRun);
    if (!written) {
        throw failed(written.failure());
    }
    warnAfterWrite(*written);
    return std::move(written->save);
}

void refuseIf(const std::optional<korvanth::Refusal>& refusal)
{
    if (refusal) {
        throw CommandError{korvanth::refusalText(*refusal)};
    }
}

std::int64_t parseInteger(const std::string& what, std::string_view text)
{
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || text.empty()) {
        throw CommandError{what + " 必须是整数：" + std::string(text)};
    }
    return value;
}

// An integer the editor keeps within bounds: one outside them is refused, never clamped.
std::int64_t parseRanged(const std::string& what, std::string_view text, korvanth::Bounds bounds)
{
    const std::int64_t value = parseInteger(what, text);
    if (!bounds.holds(value)) {
        throw CommandError{korvanth::outOfRangeText(what, std::string(text), bounds)};
    }
    return value;
}

std::vector<std::int64_t> parseList(const std::string& what, const std::string& text)
{
    std::vector<std::int64_t> values;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        values.push_back(parseInteger(what, rest.substr(0, comma)));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return values;
}

// Splits KEY=VALUE arguments, refusing keys outside allowed and repeated keys.
std::map<std::string, std::string> parseAssignments(const std::vector<std::string>& args,
                                                    const std::vector<std::string_view>& allowed)
{
    std::map<std::string, std::string> result;
    for (const auto& arg : args) {
        const auto eq = arg.find('=');
        const std::string key = arg.substr(0, eq);
        if (eq == std::string::npos || std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            throw CommandError{"无法识别的参数：" + arg};
        }
        if (!result.emplace(key, arg.substr(eq + 1)).second)
            throw CommandError{"参数重复：" + key};
    }
    return result;
}

// Set when standard output was closed when the command started.
bool stdoutClosed = false;

// Throws OutputError when standard output has failed.
void checkOutput()
{
    std::cout.flush();
    if (stdoutClosed) {
        throw OutputError{std::make_error_code(std::errc::bad_file_descriptor)};
    }
    if (!std::cout) {
        throw OutputError{{errno != 0 ? errno : EIO, std::generic_category()}};
    }
}

// Prints the result; a failed output is an error, not a silent success.
void print(const ordered_json& json)
{
    errno = 0;
    std::cout << json.dump(2) << '\n';
    checkOutput();
}

// A standard stream closed when the command starts gets /dev/null in its place, so that no
// file the command opens takes its number and receives what is printed; output to a closed
// standard output still fails (stdoutClosed).
void guardStandardStreams()
{
#if !defined(_WIN32)
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            if (fd == 1) {
                stdoutClosed = true;
            }
            const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened != fd && opened >= 0) {
                ::close(opened);  // not the lowest free number: leave it, nothing else will do better
            }
        }
    }
    // A closed pipe is an output error like any other, not a signal that ends the command.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

// A command line that cannot be read: one line on stderr, status 1. --help and --version
// print and exit 0, unless standard output fails.
int parseFailed(const CLI::App& app, const CLI::ParseError& error)
{
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
        errno = 0;
        (void)app.exit(error);
        checkOutput();
        return 0;
    }
    std::string message = error.what();
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::cerr << "korvanth-save: " << message << "（korvanth-save --help 列出用法）\n";
    return kRefused;
}

void runShow(const SaveArgument& file)
{
    print(saveJson(open(file)));
}

// The catalog a save is shown and edited with; without a save, the game folder's, or
// the built-in one.
void runCatalog(const SaveArgument& file)
{
    if (file.file.empty()) {
        print(catalogJson(*chooseCatalog(file)));
        return;
    }
    print(catalogJson(*open(file).catalog));
}

void runSet(const SaveArgument& file, const std::vector<std::string>& args)
{
    const auto assignments = parseAssignments(args, {"gold", "training", "talent"});
    const LoadedSave save = open(file);
    // The window writes every value it shows; a value not named keeps what the file holds.
    const auto take = [&](const char* key, korvanth::SavePart part, korvanth::Bounds bounds,
                          std::optional<std::int64_t> current) {
        const auto it = assignments.find(key);
        return it == assignments.end() ? current
                                       : std::optional(parseRanged(korvanth::partName(part), it->second, bounds));
    };
    const korvanth::OtherValues values{
        take("gold", korvanth::SavePart::Gold, korvanth::kGoldBounds, save.summary.gold),
        take("training", korvanth::SavePart::Training, korvanth::kTrainingBounds, save.summary.training),
        take("talent", korvanth::SavePart::TalentLimit, korvanth::kTalentBounds, save.summary.talentLimit)};
    const auto written = commit(save, korvanth::Change::OtherValues,
                                [&](korvanth::SaveImage& image) { return writeOtherValues(image, values); });
    print({{"gold", orNull(written.summary.gold)},
           {"training", orNull(written.summary.training)},
           {"talentLimit", orNull(written.summary.talentLimit)}});
}

std::size_t findGeneralRow(const LoadedSave& save, int row, const std::string& name)
{
    if (row > 0) {
        if (static_cast<std::size_t>(row) > save.generals.size()) {
            throw CommandError{"没有第 " + std::to_string(row) + " 行武将（共 " + std::to_string(save.generals.size()) +
                               " 行）。"};
        }
        return static_cast<std::size_t>(row - 1);
    }
    for (std::size_t i = 0; i < save.generals.size(); ++i) {
        if (save.generals[i].name == name)
            return i;
    }
    throw CommandError{"存档中没有武将“" + name + "”。"};
}

korvanth::GeneralValues editedGeneral(const korvanth::data::Catalog& catalog, const korvanth::GeneralValues& old,
                                      const std::map<std::string, std::string>& args)
{
    korvanth::GeneralValues edited = old;
    for (std::size_t k = 0; k < korvanth::kAttributeCount; ++k) {
        if (const auto it = args.find(kAttributeKeys[k]); it != args.end()) {
            edited.attributes[k] = parseRanged(korvanth::attributeName(k), it->second, korvanth::kAttributeBounds);
        }
    }
    for (std::size_t s = 0; s < korvanth::kEquipmentSlots; ++s) {
        if (const auto it = args.find(kSlotKeys[s]); it != args.end()) {
            const auto chosen =
                korvanth::chooseEquipment(catalog, s, old.equipment[s], parseInteger(it->first, it->second));
            if (!chosen) {
                refuseIf(chosen.failure());
            }
            edited.equipment[s] = *chosen;
        }
    }
    if (const auto it = args.find("skills"); it != args.end()) {
        edited.skills = parseList("skills", it->second);
        refuseIf(korvanth::checkSkillList(catalog, old.skills, edited.skills));
    }
    return edited;
}

void runGeneral(const SaveArgument& file, int row, const std::string& name, const std::vector<std::string>& args)
{
    std::vector<std::string_view> keys(std::begin(kAttributeKeys), std::end(kAttributeKeys));
    keys.insert(keys.end(), std::begin(kSlotKeys), std::end(kSlotKeys));
    keys.push_back("skills");
    const auto assignments = parseAssignments(args, keys);
    const LoadedSave save = open(file);
    const std::size_t index = findGeneralRow(save, row, name);
    std::vector<korvanth::GeneralValues> edited;
    for (const auto& general : save.generals)
        edited.push_back(general.values);
    edited[index] = editedGeneral(*save.catalog, edited[index], assignments);

    const auto written = commit(save, korvanth::Change::Generals, [&](korvanth::SaveImage& image) -> korvanth::Status {
        auto result = korvanth::writeGenerals(image, save.generals, edited);
        if (!result)
            return result.failure();
        if (!result->notWritten.empty()) {
            return korvanth::Failure{.kind = korvanth::FailureKind::RecordIncomplete,
                                     .detail = result->notWritten.front()};
        }
        return korvanth::success();
    });
    // The general as read back: the same record, found at the same row. The change is
    // written either way; one not found again is shown as it was written.
    if (index >= written.generals.size() || written.generals[index].name != save.generals[index].name) {
        std::cerr << "korvanth-save: 警告：修改已写入，但写入后读不回武将“" << save.generals[index].name << "”。\n";
        korvanth::GeneralRecord asWritten = save.generals[index];
        asWritten.values = edited[index];
        print(generalJson(*save.catalog, index, asWritten));
        return;
    }
    print(generalJson(*written.catalog, index, written.generals[index]));
}

void runRoster(const SaveArgument& file, const std::vector<std::string>& codes, bool party)
{
    const LoadedSave save = open(file);
    const auto& roster = party ? save.rosters.party : save.rosters.office;
    std::vector<int> parsed;
    for (const auto& code : codes) {
        parsed.push_back(static_cast<int>(parseInteger("武将代码", code)));
    }
    const auto members = korvanth::membersForCodes(parsed, roster ? roster->values : korvanth::Members{});
    if (roster) {
        const auto part = party ? korvanth::SavePart::Party : korvanth::SavePart::Office;
        refuseIf(korvanth::checkRoster(*save.catalog, part, roster->values, members));
    }
    const auto what = party ? korvanth::Change::Party : korvanth::Change::Office;
    const auto written = commit(save, what, [&](korvanth::SaveImage& image) {
        return party ? writeParty(image, save.rosters, members) : writeOffice(image, save.rosters, members);
    });
    print(membersJson(*written.catalog, party ? written.rosters.party : written.rosters.office));
}

void runUnlock(const SaveArgument& file)
{
    const LoadedSave save = open(file);
    const auto written = commit(save, korvanth::Change::Unlock,
                                [&](korvanth::SaveImage& image) { return unlockStoryGenerals(image, save.rosters); });
    print(
        {{"joinLocks", locksJson(written.rosters.joinLocks)}, {"removeLocks", locksJson(written.rosters.removeLocks)}});
}

ordered_json backupJson(const korvanth::Backup& backup)
{
    const std::u8string path = backup.path.u8string();
    return {{"time", backup.time},
            {"size", backup.size},
            {"path", std::string(path.begin(), path.end())},
            {"original", backup.original}};
}

void runBackups(const std::string& file)
{
    const auto backups = korvanth::listBackups(pathOf(file), commandRun.files());
    if (!backups) {
        throw CommandError{korvanth::failureText(backups.failure())};
    }
    ordered_json list = ordered_json::array();
    for (const auto& backup : *backups) {
        list.push_back(backupJson(backup));
    }
    print(list);
}

void runRestore(const std::string& file, const std::string& backup)
{
    const auto restored =
        korvanth::restoreBackup(pathOf(file), backup.empty() ? std::nullopt : std::optional(pathOf(backup)),
                                korvanth::data::Catalog::builtIn(), commandRun);
    if (!restored) {
        throw failed(restored.failure());
    }
    warnAfterWrite(restored->edit);
    const auto& s = restored->edit.save.summary;
    print({{"restored", backupJson(restored->backup)},
           {"gold", orNull(s.gold)},
           {"training", orNull(s.training)},
           {"talentLimit", orNull(s.talentLimit)}});
}

// The inventory's Hashes as the command names them.
constexpr std::pair<const char*, korvanth::InventoryKind> kInventoryKeys[] = {
    {"weapons", korvanth::InventoryKind::Weapons},
    {"armours", korvanth::InventoryKind::Armours},
    {"items", korvanth::InventoryKind::Items},
};

korvanth::Change inventoryChange(korvanth::InventoryKind kind)
{
    switch (kind) {
    case korvanth::InventoryKind::Items: return korvanth::Change::Items;
    case korvanth::InventoryKind::Armours: return korvanth::Change::Armours;
    case korvanth::InventoryKind::Weapons: break;
    }
    return korvanth::Change::Weapons;
}

// Sets one Hash of the inventory to exactly the entries given; ID=0 leaves an entry out,
// as a count of 0 takes a row out in the window.
void runInventory(const SaveArgument& file, const std::string& kindName, const std::vector<std::string>& args)
{
    const auto* kind = std::find_if(std::begin(kInventoryKeys), std::end(kInventoryKeys),
                                    [&](const auto& key) { return kindName == key.first; });
    if (kind == std::end(kInventoryKeys)) {
        throw CommandError{"背包只有 weapons、armours 和 items 三栏：" + kindName};
    }
    std::vector<korvanth::WeaponStock> stock;
    for (const auto& arg : args) {
        const auto eq = arg.find('=');
        if (eq == std::string::npos)
            throw CommandError{"背包参数的格式是 ID=数量：" + arg};
        const korvanth::WeaponStock entry{parseInteger("ID", arg.substr(0, eq)),
                                          parseInteger("数量", arg.substr(eq + 1))};
        if (entry.quantity != 0) {
            stock.push_back(entry);
        }
    }
    const LoadedSave save = open(file);
    const auto& held = korvanth::inventoryOf(save.rosters, kind->second);
    if (held)
        refuseIf(korvanth::checkInventory(*save.catalog, kind->second, held->weapons, stock));
    const auto written = commit(save, inventoryChange(kind->second), [&](korvanth::SaveImage& image) {
        return writeInventory(image, save.rosters, kind->second, stock);
    });
    print(inventoryJson(*written.catalog, kind->second, korvanth::inventoryOf(written.rosters, kind->second)));
}

// One side of a difference: a number, a list, or null where that save lacks the value.
ordered_json sideJson(const korvanth::SaveDifference& d, const std::optional<std::vector<std::int64_t>>& values)
{
    using korvanth::SaveField;
    if (!values) {
        return nullptr;
    }
    switch (d.field) {
    case SaveField::Party:
    case SaveField::Office: {
        ordered_json codes = ordered_json::array();
        for (const auto id : *values)
            codes.push_back(korvanth::data::codeForGameId(id));
        return codes;
    }
    case SaveField::JoinLocks:
    case SaveField::RemoveLocks:
    case SaveField::Skills: return *values;
    case SaveField::General: return true;
    default: return values->empty() ? ordered_json(nullptr) : ordered_json(values->front());
    }
}

// What differs, by the keys `show` prints: {"gold": {"before": …, "after": …}, "party": …,
// "inventory": {"weapons": {"14": …}}, "generals": [{"name", "occurrence", "changes"}]}.
ordered_json diffJson(const std::vector<korvanth::SaveDifference>& differences)
{
    using korvanth::SaveField;
    ordered_json out = ordered_json::object();
    ordered_json generals = ordered_json::array();
    for (const auto& d : differences) {
        const ordered_json change = {{"before", sideJson(d, d.before)}, {"after", sideJson(d, d.after)}};
        switch (d.field) {
        case SaveField::Gold: out["gold"] = change; break;
        case SaveField::Training: out["training"] = change; break;
        case SaveField::TalentLimit: out["talentLimit"] = change; break;
        case SaveField::Party: out["party"] = change; break;
        case SaveField::Office: out["office"] = change; break;
        case SaveField::JoinLocks: out["joinLocks"] = change; break;
        case SaveField::RemoveLocks: out["removeLocks"] = change; break;
        case SaveField::Inventory: {
            const auto kind = static_cast<korvanth::InventoryKind>(d.index);
            const auto* key = std::find_if(std::begin(kInventoryKeys), std::end(kInventoryKeys),
                                           [kind](const auto& k) { return k.second == kind; });
            out["inventory"][key->first][std::to_string(d.key)] = change;
            break;
        }
        default: {
            if (generals.empty() || generals.back()["name"] != d.general ||
                generals.back()["occurrence"] != d.occurrence) {
                generals.push_back(
                    {{"name", d.general}, {"occurrence", d.occurrence}, {"changes", ordered_json::object()}});
            }
            auto& changes = generals.back()["changes"];
            switch (d.field) {
            case SaveField::General: changes["present"] = change; break;
            case SaveField::Attribute: changes[kAttributeKeys[d.index]] = change; break;
            case SaveField::Level: changes["level"] = change; break;
            case SaveField::Equipment: changes[kSlotKeys[d.index]] = change; break;
            default: changes["skills"] = change; break;
            }
        }
        }
    }
    if (!generals.empty()) {
        out["generals"] = std::move(generals);
    }
    return out;
}

// Both saves read with the names of the first one's game (or --game's).
void runDiff(const SaveArgument& first, const std::string& second)
{
    const LoadedSave before = open(first);
    auto after = korvanth::loadSave(pathOf(second), before.catalog);
    if (!after) {
        throw CommandError{korvanth::failureText(after.failure())};
    }
    print(diffJson(korvanth::diffSaves(before, *after)));
}

int run(int argc, char** argv)
{
    CLI::App app{"korvanth-save: show and change a Korvanth save (*.sav) without the window."};
    app.set_version_flag("--version", "korvanth-save " + std::string(korvanth::kVersion));
    app.require_subcommand(1);
    app.allow_windows_style_options(false);  // "/x" is a path, as on Linux, not an option

    SaveArgument file;
    std::string game;
    std::vector<std::string> values;
    int row = 0;
    std::string name;

    const auto withGame = [&](CLI::App* sub) {
        sub->add_option("--game", game,
                        "the game folder whose names to use (by default the one holding the save, or up to two "
                        "folders above it)");
        return sub;
    };
    const auto withFileOnly = [&](const char* command, const char* help) {
        auto* sub = app.add_subcommand(command, help);
        sub->add_option("FILE", file.file, "the save")->required();
        return sub;
    };
    const auto withFile = [&](const char* command, const char* help) { return withGame(withFileOnly(command, help)); };
    auto* show = withFile("show", "Print what the editor shows for FILE, as JSON.");
    auto* set = withFile("set", "Change gold, training value and talent limit as page 其他 does.");
    set->add_option("VALUES", values, "gold=N training=N talent=N");
    auto* general = withFile("general", "Change one general as page 武将 does.");
    auto* rowOption = general->add_option("--row", row, "the general's row in the general list, from 1");
    general->add_option("--name", name, "the general's name (its first row)")->excludes(rowOption);
    general->add_option(
        "VALUES", values,
        "wu= ji= zhi= fang= su= gong= weapon=ID shield=ID helmet=ID armour=ID accessory=ID skills=ID,ID,...");
    auto* party = withFile("party", "Set the party as page 队伍 does.");
    party->add_option("CODES", values, "the members' codes, in order");
    auto* office = withFile("office", "Set the formation office as page 编成所 does.");
    office->add_option("CODES", values, "the members' codes, in order");
    auto* unlock = withFile("unlock", "Lift the story lock on generals.");
    auto* inventory = withFile("inventory", "Set one list of the inventory as page 背包 does.");
    std::string inventoryKind;
    inventory->add_option("KIND", inventoryKind, "weapons, armours or items")->required();
    inventory->add_option("ENTRIES", values, "ID=QUANTITY ..., the whole list (QUANTITY 0 leaves ID out)");
    auto* weapons = withFile("weapons", "The same as `inventory FILE weapons`.");
    weapons->add_option("WEAPONS", values, "ID=QUANTITY ...");
    auto* diff = withFile("diff", "Print what differs from FILE in OTHER, as JSON (only what differs).");
    std::string otherFile;
    diff->add_option("OTHER", otherFile, "the other save")->required();
    auto* catalog = withGame(app.add_subcommand(
        "catalog", "Print the names FILE is shown and edited with (or the game folder's, or the built-in ones)."));
    catalog->add_option("FILE", file.file, "the save");
    // Backups are copies of the file as it was: no names are read, so no --game.
    auto* backups = withFileOnly(
        "backups", "List FILE's backups as JSON in the order they were made (time, size, path, original).");
    auto* restore = withFileOnly("restore", "Put a backup of FILE back, the last one made unless BACKUP names one.");
    std::string backup;
    restore->add_option("BACKUP", backup, "one of the paths `backups` lists");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return parseFailed(app, error);
    }
    if (!game.empty()) {
        file.game = pathOf(game);
    }

    if (show->parsed()) {
        runShow(file);
    } else if (catalog->parsed()) {
        runCatalog(file);
    } else if (set->parsed()) {
        runSet(file, values);
    } else if (general->parsed()) {
        if (row <= 0 && name.empty())
            throw CommandError{"请用 --row 或 --name 指定武将。"};
        runGeneral(file, row, name, values);
    } else if (party->parsed() || office->parsed()) {
        runRoster(file, values, party->parsed());
    } else if (unlock->parsed()) {
        runUnlock(file);
    } else if (inventory->parsed()) {
        runInventory(file, inventoryKind, values);
    } else if (weapons->parsed()) {
        runInventory(file, "weapons", values);
    } else if (diff->parsed()) {
        runDiff(file, otherFile);
    } else if (backups->parsed()) {
        runBackups(file.file);
    } else if (restore->parsed()) {
        runRestore(file.file, backup);
    }
    return 0;
}

}  // namespace

// The command's one boundary: every error ends here as one line on stderr.
static int runCommand(int argc, char** argv)
{
    guardStandardStreams();
    korvanth::removeTempFilesOnInterrupt();
    try {
        return run(argc, argv);
    } catch (const CommandError& error) {
        std::cerr << "korvanth-save: " << error.message << '\n';
        return error.status;
    } catch (const OutputError& output) {
        const std::string text =
            korvanth::failureText({.kind = korvanth::FailureKind::CannotWriteOutput, .error = output.error});
        std::cerr << "korvanth-save: " << (savedSomething ? "修改已写入存档，但" : "") << text << '\n';
        return savedSomething ? kWrittenButNotPrinted : kRefused;
    } catch (const std::exception& error) {
        std::cerr << "korvanth-save: 内部错误：" << error.what() << '\n';
    } catch (...) {
        std::cerr << "korvanth-save: 内部错误。\n";
    }
    return 3;
}

#if defined(_WIN32)
namespace {

std::string utf8Of(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

}  // namespace

// Windows: the arguments as the system keeps them, UTF-16, turned into UTF-8 for the parser;
// the output in UTF-8 and byte for byte as on Linux ("\n", not "\r\n").
int wmain(int argc, wchar_t** argv)
{
    ::SetConsoleOutputCP(CP_UTF8);
    (void)::_setmode(::_fileno(stdout), _O_BINARY);
    (void)::_setmode(::_fileno(stderr), _O_BINARY);
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        args.push_back(utf8Of(argv[i]));
    }
    std::vector<char*> pointers;
    for (auto& arg : args) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    return runCommand(argc, pointers.data());
}
#else
int main(int argc, char** argv)
{
    return runCommand(argc, argv);
}
#endif
