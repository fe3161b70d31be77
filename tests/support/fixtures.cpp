#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

namespace korvanth::test {

namespace fs = std::filesystem;

namespace {

std::string shellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string rubyScript(const char* name)
{
    return shellQuote(KORVANTH_RUBY) + " " + shellQuote(std::string(KORVANTH_FIXTURES_DIR) + "/" + name);
}

// Removes every folder handed out when the test program ends.
struct FolderRoot {
    fs::path root;
    FolderRoot()
    {
        std::string pattern = (fs::temp_directory_path() / "korvanth-test-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
    }
    ~FolderRoot()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

}  // namespace

fs::path testFolder()
{
    static FolderRoot root;
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    fs::path folder = root.root / (name + "-" + std::to_string(++counter));
    fs::create_directories(folder);
    return folder;
}

CommandOutput runCommand(const std::string& command)
{
    CommandOutput result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

CommandOutput runSaveTool(const std::vector<std::string>& args)
{
    std::string command = shellQuote(KORVANTH_SAVE_TOOL);
    for (const auto& arg : args) {
        command += " " + shellQuote(arg);
    }
    return runCommand(command + " 2>&1");
}

fs::path makeSave(const json& scenario, const std::string& name)
{
    const fs::path folder = testFolder();
    const fs::path scenarioFile = folder / "scenario.json";
    std::ofstream(scenarioFile) << (scenario.is_null() ? json::object() : scenario).dump();
    const fs::path save = folder / name;
    const auto built = runCommand(rubyScript("make_save.rb") + " " + shellQuote(save.string()) + " " +
                                  shellQuote(scenarioFile.string()) + " 2>&1");
    if (built.status != 0) {
        ADD_FAILURE() << "make_save.rb failed: " << built.out;
    }
    return save;
}

fs::path makeGame(const std::vector<std::string>& options, fs::path folder)
{
    if (folder.empty()) {
        folder = testFolder() / "game";
    }
    std::string command = rubyScript("make_game.rb") + " " + shellQuote(folder.string());
    for (const auto& option : options) {
        command += " " + shellQuote(option);
    }
    const auto built = runCommand(command + " 2>&1");
    if (built.status != 0) {
        ADD_FAILURE() << "make_game.rb failed: " << built.out;
    }
    return folder;
}

json expectedGame(bool big)
{
    const auto listed = runCommand(rubyScript("make_game.rb") + " unused --expect" + (big ? " --big" : ""));
    if (listed.status != 0) {
        ADD_FAILURE() << "make_game.rb --expect failed: " << listed.out;
        return json();
    }
    return json::parse(listed.out);
}

json expectedGameCatalog()
{
    const json game = expectedGame();
    const auto slot = [](const json& items) {
        json rows = json::array({{{"id", 0}, {"name", "空"}}});
        rows.insert(rows.end(), items.begin(), items.end());
        return rows;
    };
    json catalog = {
        {"weapon", slot(game["weapons"])}, {"shield", slot(game["shields"])},        {"helmet", slot(game["helmets"])},
        {"armour", slot(game["armours"])}, {"accessory", slot(game["accessories"])}, {"skill", game["skills"]},
        {"general", game["actors"]}};
    for (auto& [column, rows] : catalog.items()) {
        std::map<std::string, int> uses;
        for (const auto& row : rows) {
            ++uses[row["name"].get<std::string>()];
        }
        for (auto& row : rows) {
            if (uses[row["name"].get<std::string>()] > 1) {
                row["name"] = row["name"].get<std::string>() + " (" + std::to_string(row["id"].get<int>()) + ")";
            }
        }
    }
    return catalog;
}

json gameSaveScenario()
{
    const auto general = [](const char* name, json equips, json skills) {
        return json{{"name", name}, {"equips", std::move(equips)}, {"skills", std::move(skills)}};
    };
    return {{"party", {2, 6, 8}},
            {"generals",
             {general("刘备", {1, 1, 2, 3, 4}, {4, 9, 26, 200}),
              general("关羽", {130, 7, 200, 9, 11}, {4, 64, 100, 122, 219, 434}),
              general("张飞", {144, 0, 8, 0, 0}, {4, 169}),  // 144 and 169: ids the game does not name
              general("诸葛瞻", {300, 0, 8, 0, 0}, {4, 65, 123, 256}), general("诸葛孔明", {6, 0, 0, 0, 0}, {4, 70})}}};
}

json rubyRead(const fs::path& save)
{
    const auto read = runCommand(rubyScript("read_save.rb") + " " + shellQuote(save.string()));
    if (read.status != 0) {
        ADD_FAILURE() << "read_save.rb could not load " << save;
        return json();
    }
    return json::parse(read.out);
}

Verdict rubyCheck(const fs::path& before, const fs::path& after, const json& changes)
{
    const fs::path changesFile = after.parent_path() / "changes.json";
    std::ofstream(changesFile) << changes.dump();
    const auto checked = runCommand(rubyScript("check_save.rb") + " " + shellQuote(before.string()) + " " +
                                    shellQuote(after.string()) + " " + shellQuote(changesFile.string()) + " 2>&1");
    return Verdict{checked.status == 0, checked.out};
}

Bytes readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& file, ByteView bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

fs::path copyFile(const fs::path& from, const std::string& name)
{
    const fs::path to = testFolder() / name;
    fs::copy_file(from, to);
    return to;
}

}  // namespace korvanth::test
