// The fixture saves and temporary folders, with the standard library alone: these build
// and run on every system the library does, Windows among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>

#include "edit/other_values.h"
#include "support/fixtures.h"

namespace korvanth::test {

namespace fs = std::filesystem;

// Outside a running test current_test_info() is null, so the text goes to stderr. ADD_FAILURE does
// not stop the test, so callers carry on and must still return something.
void reportProblem(const std::string& text)
{
    if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
        ADD_FAILURE() << text;
    } else {
        std::cerr << "FAIL! " << text << '\n';
    }
}

namespace {

// Removes every folder handed out when the test program ends.
struct FolderRoot {
    fs::path root;
    FolderRoot()
    {
        // A name no other test program has, made by the one that creates it.
        std::random_device random;
        for (;;) {
            root = fs::temp_directory_path() / ("korvanth-test-" + std::to_string(random()));
            // create_directory returns false when the folder already exists, which leads to
            // another random name; a real error throws and ends the loop.
            if (fs::create_directory(root)) {
                return;
            }
        }
    }
    ~FolderRoot()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A second copy would remove the folder while the first still hands out paths in it.
    FolderRoot(const FolderRoot&) = delete;
    FolderRoot& operator=(const FolderRoot&) = delete;
};

}  // namespace

fs::path testFolder()
{
    // Made at the first call and destroyed at program exit, so the paths handed out stay valid for
    // the whole run.
    static FolderRoot root;
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    // Parameterised tests have '/' in their names, which would otherwise nest folders.
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    // The counter runs across the whole program, so two calls in one test get different folders,
    // such as Summary.Case-4 and Summary.Case-5.
    fs::path folder = root.root / (name + "-" + std::to_string(++counter));
    fs::create_directories(folder);
    return folder;
}

// Hands out a fresh copy under the given file name, or under the fixture's own when that is empty,
// so a test can change it without touching the built fixture. The path comes back even when the
// copy failed; the problem is reported by then.
fs::path fixture(const std::string& name, const std::string& file)
{
    const fs::path from = fs::path(KORVANTH_SAVES_DIR) / (name + ".sav");
    const fs::path to = testFolder() / (file.empty() ? name + ".sav" : file);
    std::error_code ec;
    if (!fs::is_regular_file(from, ec) || !fs::copy_file(from, to, ec)) {
        reportProblem("no fixture save " + from.string() + ": is \"" + name +
                      "\" named in tests/fixtures/korvanth_save.rb, and was the build's fixture_saves step run?");
    }
    return to;
}

std::string valuesFixture(std::int64_t gold, std::int64_t training, std::int64_t talentLimit)
{
    // Gold -1, training -1 and limit 10 give gold_-1_training_-1_talent_10, which must match a
    // built fixture's name exactly.
    return "gold_" + std::to_string(gold) + "_training_" + std::to_string(training) + "_talent_" +
           std::to_string(talentLimit);
}

std::vector<std::string> everyFixture()
{
    std::vector<std::string> names;
    std::ifstream list(fs::path(KORVANTH_SAVES_DIR) / "saves.txt");
    for (std::string name; std::getline(list, name);) {
        if (!name.empty())
            names.push_back(name);
    }
    if (names.empty()) {
        reportProblem("no fixture saves listed in " KORVANTH_SAVES_DIR "/saves.txt");
    }
    // Added after the check, so that this fixed name cannot hide an empty list.
    names.emplace_back("sample");
    return names;
}

Bytes readBytes(const fs::path& file)
{
    // Binary mode stops Windows from translating line ends. A file that cannot be opened gives
    // empty bytes, not an error.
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
    // Without an error_code this throws when the copy fails, for example when the source is
    // missing.
    fs::copy_file(from, to);
    return to;
}

LoadedSave load(const fs::path& path)
{
    auto save = loadSave(path);
    if (!save) {
        reportProblem(failureText(save.failure()));
    }
    return std::move(save).value();
}

ImageChange setGold(std::int64_t gold)
{
    // Gold is captured by value because the change runs after this function has returned. The
    // marker index is built from the image passed in at that time.
    return [gold](SaveImage& image) {
        return writeOtherValues(image, MarkerIndex::build(image), {gold, std::nullopt, std::nullopt});
    };
}

Result<SavedEdit> writeGold(const LoadedSave& save, std::int64_t gold, FileSystem& files)
{
    WriteRun run(files);
    return applyEdit(save, setGold(gold), Change::OtherValues, run);
}

// Sorted because the directory order is unspecified, and kept as UTF-8 bytes so that names compare
// alike on every system. A folder that cannot be opened gives an empty list.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace korvanth::test
