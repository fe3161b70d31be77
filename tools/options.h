// The arguments korvanth-save's subcommands share: the save and --game, integers, lists
// and KEY=VALUE pairs. Each parser refuses what it cannot read with the line to print.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "edit/limits.h"
#include "tools/command.h"

namespace korvanth::tool {

// Adds --game, the game folder whose names to use.
CLI::App* addGame(CLI::App* sub, SaveArgument& save);
// Adds a subcommand on one file: FILE, required.
CLI::App* addFileCommand(CLI::App& app, const char* name, const char* help, std::string& file);
// Adds a subcommand on one save read with its game's names: FILE, required, and --game.
CLI::App* addSaveCommand(CLI::App& app, const char* name, const char* help, SaveArgument& save);

// A file named on the command line. The arguments are UTF-8 (on Windows, converted from the
// UTF-16 command line), and become a path without passing through a code page.
[[nodiscard]] std::filesystem::path pathOf(const std::string& utf8);

// A whole decimal integer; `what` names it in the refusal.
[[nodiscard]] Checked<std::int64_t> parseInteger(const std::string& what, std::string_view text);
// An integer the editor keeps within bounds: one outside them is refused, never clamped.
[[nodiscard]] Checked<std::int64_t> parseRanged(const std::string& what, std::string_view text, Bounds bounds);
// Integers separated by commas.
[[nodiscard]] Checked<std::vector<std::int64_t>> parseList(const std::string& what, const std::string& text);
// Splits KEY=VALUE arguments, refusing keys outside allowed and repeated keys.
[[nodiscard]] Checked<std::map<std::string, std::string>> parseAssignments(
    const std::vector<std::string>& args, const std::vector<std::string_view>& allowed);

}  // namespace korvanth::tool
