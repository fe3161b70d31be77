/*
 * Registers the arguments the subcommands share with CLI11, then turns their text into checked
 * values. The add functions only bind strings by reference; CLI11 fills them during the parse, so
 * the objects passed in must outlive it. Numbers and assignments are read later, when a subcommand
 * runs, and come back as a value or as a Stop holding the message. parseList sends each element
 * through parseInteger, so a list follows the same rules as a single number.
 */
#include "tools/options.h"

#include <algorithm>
#include <charconv>

#include "messages/refusal_text.h"

namespace korvanth::tool {

CLI::App* addGame(CLI::App* sub, SaveArgument& save)
{
    sub->add_option("--game", save.game,
                    "the game folder whose names to use (by default the one holding the save, or up to two "
                    "folders above it)");
    return sub;
}

CLI::App* addFileCommand(CLI::App& app, const char* name, const char* help, std::string& file)
{
    auto* sub = app.add_subcommand(name, help);
    sub->add_option("FILE", file, "the save")->required();
    return sub;
}

CLI::App* addSaveCommand(CLI::App& app, const char* name, const char* help, SaveArgument& save)
{
    return addGame(addFileCommand(app, name, help, save.file), save);
}

std::filesystem::path pathOf(const std::string& utf8)
{
#if defined(_WIN32)
    // A path built from plain char would be read in the system's code page here; char8_t makes the
    // constructor convert from UTF-8.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

Checked<std::int64_t> parseInteger(const std::string& what, std::string_view text, Bounds bounds, OutsideText outside)
{
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" leaves ptr short of end and
    // is refused here. A run of digits too long for 64 bits is still consumed whole, so it passes
    // this test and gets the range message below.
    if (ptr != end || text.empty() || (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
        return Stop{what + " 必须是整数：" + std::string(text)};
    }
    // Past 64 bits is past any bounds: refused as typed, never cut to fit.
    if (ec == std::errc::result_out_of_range || !bounds.holds(value)) {
        return Stop{(outside ? outside : outOfRangeText)(what, std::string(text), bounds)};
    }
    return value;
}

Checked<std::vector<std::int64_t>> parseList(const std::string& what, const std::string& text, Bounds bounds)
{
    std::vector<std::int64_t> values;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        // Without a comma, substr(0, npos) takes all that is left. "1,,2" yields an empty second
        // element, which parseInteger refuses; an empty text never enters the loop and gives an
        // empty list.
        const auto value = parseInteger(what, rest.substr(0, comma), bounds);
        if (!value) {
            return value.failure();
        }
        values.push_back(*value);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return values;
}

Checked<std::map<std::string, std::string>> parseAssignments(const std::vector<std::string>& args,
                                                             const std::vector<std::string_view>& allowed)
{
    std::map<std::string, std::string> result;
    for (const auto& arg : args) {
        const auto eq = arg.find('=');
        const std::string key = arg.substr(0, eq);
        // Only the first '=' splits, so the value may hold others. An argument without one becomes
        // a key whole, hence the separate npos test: a bare "gold" is refused even where gold is
        // allowed.
        if (eq == std::string::npos || std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            return Stop{"无法识别的参数：" + arg};
        }
        if (!result.emplace(key, arg.substr(eq + 1)).second) {
            return Stop{"参数重复：" + key};
        }
    }
    return result;
}

}  // namespace korvanth::tool
