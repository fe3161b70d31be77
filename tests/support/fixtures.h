// Saves built once per build by Ruby's own Marshal.dump, and Ruby's reading of saves the
// editor wrote. The fixture saves, folders and files (support/fixture_files.cpp) work on
// every system; Ruby and the commands (support/fixtures.cpp) on POSIX systems.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/bytes.h"
#include "disk/save_edit.h"
#include "load/load_save.h"
#include "messages/failure_text.h"

namespace korvanth::test {

using nlohmann::json;

// A fault of the test's own making (a fixture the build did not make, a referee that
// stopped): a failure of the running GoogleTest test, or a line on stderr in a Qt Test
// program, whose next check then fails on what it did not get.
void reportProblem(const std::string& text);

// A fresh, empty folder for the running test, removed at exit.
std::filesystem::path testFolder();

// A fresh copy of the fixture save `name`, as `file` (default NAME.sav) in a folder of
// its own: tests may write to it. The fixtures are the named scenarios of
// tests/fixtures/korvanth_save.rb, which the build writes into the build tree, and
// "sample", the README's docs/sample.sav. A name the build did not make fails the test.
std::filesystem::path fixture(const std::string& name, const std::string& file = {});

// The fixture holding these gold, training and talent-limit values, the rest typical.
std::string valuesFixture(std::int64_t gold, std::int64_t training, std::int64_t talentLimit);

// Every fixture save the editor reads as the game does, by name, "sample" last; not the
// saves made to mislead it (korvanth_save.rb's MISLEADING), nor the files that are no save.
std::vector<std::string> everyFixture();

// Writes a game folder with tests/fixtures/make_game.rb (options as that script takes
// them: --loose, --packed, --big, --without NAME) into folder, a fresh one when empty.
std::filesystem::path makeGame(const std::vector<std::string>& options = {}, std::filesystem::path folder = {});

// What a reader must list for the game make_game.rb writes (with --big when big).
json expectedGame(bool big = false, bool oddNames = false);

// The catalog an editor must make of the game make_game.rb writes: per column (weapon,
// shield, helmet, armour, accessory, skill, general), rows of id and name in id order,
// each equipment column led by "空" 0; a name two rows of a column share carries the id
// ("方天画戟 (6)").
json expectedGameCatalog();

// What the game sees in a save, as Ruby's Marshal.load reads it (read_save.rb's JSON).
json rubyRead(const std::filesystem::path& save);

// Ruby's generals (rubyRead's "generals") in the order the general list shows them: by the
// name table's order.
std::vector<json> generalsInListOrder(const json& ruby);

// Ruby's verdict on a written save: after equals before with exactly these changes.
struct Verdict {
    bool same = false;
    std::string report;
};
Verdict rubyCheck(const std::filesystem::path& before, const std::filesystem::path& after, const json& changes);

// Runs a command through the shell; returns its exit status and standard output.
struct CommandOutput {
    int status = -1;
    std::string out;
};
CommandOutput runCommand(const std::string& command);

// Runs korvanth-save with the arguments (each quoted for the shell).
CommandOutput runSaveTool(const std::vector<std::string>& args);

// The ids of korvanth-save's rows of id and name (a general's skills or equipment).
json idsOf(const json& rows);

// The save as the editor opens it; a save that does not open is a problem of the test.
LoadedSave load(const std::filesystem::path& path);

// The edit gold=N, nothing else changed.
ImageChange setGold(std::int64_t gold);

// Writes gold=N over the save through `files`, as one run of the editor does.
Result<SavedEdit> writeGold(const LoadedSave& save, std::int64_t gold, FileSystem& files = systemFileSystem());

// The names in a folder, sorted (UTF-8); none when it cannot be listed.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

Bytes readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, ByteView bytes);
std::filesystem::path copyFile(const std::filesystem::path& from, const std::string& name);

}  // namespace korvanth::test

// Asserts Ruby reads `after` as `before` with `changes` applied.
#define EXPECT_RUBY_SEES(before, after, changes)                                         \
    do {                                                                                 \
        const auto verdict_ = ::korvanth::test::rubyCheck((before), (after), (changes)); \
        EXPECT_TRUE(verdict_.same) << verdict_.report;                                   \
    } while (false)
