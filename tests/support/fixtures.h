// Saves built by Ruby's own Marshal.dump, and Ruby's reading of saves the editor wrote.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "core/bytes.h"
#include "messages/failure_text.h"

namespace korvanth::test {

using nlohmann::json;

// A fresh, empty folder for the running test, removed at exit.
std::filesystem::path testFolder();

// Builds a save from a scenario (see tests/fixtures/make_save.rb) at folder/name.
std::filesystem::path makeSave(const json& scenario, const std::string& name = "save.sav");

// What the game sees in a save, as Ruby's Marshal.load reads it.
json rubyRead(const std::filesystem::path& save);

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
