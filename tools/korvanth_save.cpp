// korvanth-save: the editor without its window. Reads and changes a save with the same
// functions the window uses, so one edit gives the same bytes from either.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <iostream>
#include <map>
#include <string>

#include "load/load_save.h"
#include "write/other_values.h"
#include "write/save_edit.h"

namespace {

using korvanth::LoadedSave;
using nlohmann::ordered_json;

// Thrown for a command line that cannot be carried out; main prints it and exits 1.
struct CommandError {
    std::string message;
};

template <class T>
ordered_json orNull(const std::optional<T>& value)
{
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

ordered_json summaryJson(const LoadedSave& save)
{
    const auto& s = save.summary;
    ordered_json markers = ordered_json::object();
    for (const auto& spec : korvanth::kMarkers) {
        markers[std::string(spec.field)] = orNull(save.markers[spec.marker]);
    }
    return ordered_json{
        {"partyCount", orNull(s.partyCount)},
        {"officeCount", orNull(s.officeCount)},
        {"battleMembersCount", orNull(s.battleMembersCount)},
        {"gold", orNull(s.gold)},
        {"training", orNull(s.training)},
        {"talentLimit", orNull(s.talentLimit)},
        {"markers", markers},
    };
}

LoadedSave open(const std::string& file)
{
    auto save = korvanth::loadSave(file);
    if (!save) {
        throw CommandError{save.failure().message};
    }
    return std::move(save).value();
}

LoadedSave commit(const LoadedSave& save, const korvanth::ImageChange& change)
{
    auto written = korvanth::applyEdit(save, change);
    if (!written) {
        throw CommandError{written.failure().message};
    }
    return std::move(written).value();
}

std::int64_t parseInteger(const std::string& key, const std::string& text)
{
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end) {
        throw CommandError{key + " 的值必须是整数：" + text};
    }
    return value;
}

// Splits KEY=VALUE arguments, refusing keys outside allowed and repeated keys.
std::map<std::string, std::string> parseAssignments(const std::vector<std::string>& args,
                                                    std::initializer_list<std::string_view> allowed)
{
    std::map<std::string, std::string> result;
    for (const auto& arg : args) {
        const auto eq = arg.find('=');
        const std::string key = arg.substr(0, eq);
        if (eq == std::string::npos || std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            throw CommandError{"无法识别的参数：" + arg};
        }
        if (!result.emplace(key, arg.substr(eq + 1)).second) {
            throw CommandError{"参数重复：" + key};
        }
    }
    return result;
}

void runShow(const std::string& file)
{
    std::cout << summaryJson(open(file)).dump(2) << '\n';
}

void runSet(const std::string& file, const std::vector<std::string>& args)
{
    const auto assignments = parseAssignments(args, {"gold", "training", "talent"});
    korvanth::OtherValues values;
    const auto take = [&](const char* key) -> std::optional<std::int64_t> {
        const auto it = assignments.find(key);
        return it == assignments.end() ? std::nullopt : std::optional(parseInteger(key, it->second));
    };
    values.gold = take("gold");
    values.training = take("training");
    values.talentLimit = take("talent");

    const LoadedSave save = open(file);
    // The window writes every value it shows; a value not named keeps what the file holds.
    if (!values.gold) values.gold = save.summary.gold;
    if (!values.training) values.training = save.summary.training;
    if (!values.talentLimit) values.talentLimit = save.summary.talentLimit;
    const LoadedSave written =
        commit(save, [&](korvanth::SaveImage& image) { return korvanth::writeOtherValues(image, values); });
    const auto& s = written.summary;
    std::cout << ordered_json{{"gold", orNull(s.gold)},
                              {"training", orNull(s.training)},
                              {"talentLimit", orNull(s.talentLimit)}}
                     .dump(2)
              << '\n';
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"korvanth-save: show and change a Korvanth save (*.sav) without the window."};
    app.require_subcommand(1);

    std::string file;
    std::vector<std::string> assignments;

    auto* show = app.add_subcommand("show", "Print what the editor shows for FILE, as JSON.");
    show->add_option("FILE", file, "the save")->required();

    auto* set = app.add_subcommand("set", "Change gold, training value and talent limit as page 其他 does.");
    set->add_option("FILE", file, "the save")->required();
    set->add_option("VALUES", assignments, "gold=N training=N talent=N");

    CLI11_PARSE(app, argc, argv);

    try {
        if (show->parsed()) {
            runShow(file);
        } else if (set->parsed()) {
            runSet(file, assignments);
        }
    } catch (const CommandError& error) {
        std::cerr << "korvanth-save: " << error.message << '\n';
        return 1;
    }
    return 0;
}
