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

// The one reader of every number on the command line: a whole decimal integer, read as 64
// bits, within bounds (what the save can hold, or the value's own range). What is no
// integer, and an integer outside bounds however large, is refused quoting the text as
// typed; `what` names it. outside, when given, words the refusal of an integer out of
// bounds instead of outOfRangeText.
using OutsideText = std::string (*)(const std::string& what, const std::string& given, Bounds bounds);
[[nodiscard]] Checked<std::int64_t> parseInteger(const std::string& what, std::string_view text, Bounds bounds,
                                                 OutsideText outside = nullptr);
// Integers separated by commas, each within bounds.
[[nodiscard]] Checked<std::vector<std::int64_t>> parseList(const std::string& what, const std::string& text,
                                                           Bounds bounds);
// Splits KEY=VALUE arguments, refusing keys outside allowed and repeated keys.
[[nodiscard]] Checked<std::map<std::string, std::string>> parseAssignments(
    const std::vector<std::string>& args, const std::vector<std::string_view>& allowed);

}  // namespace korvanth::tool
