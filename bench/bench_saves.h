// The saves the benchmarks run on, each about 1 MB with the 99 general records of a played
// game, built once per run by Ruby:
//   - text-heavy (bench/played_save.rb): the generals' names standing in thousands of notes;
//   - object-heavy (bench/object_heavy_save.rb): a map of a thousand events with their pages,
//     command lists and move routes, switches and variables: many small objects.
#pragma once

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

namespace korvanth::bench {

// Writes the save by running bench/SCRIPT into the temporary folder; exits when Ruby fails.
inline std::filesystem::path buildSave(std::string_view name, std::string_view script)
{
    const auto file = std::filesystem::temp_directory_path() / ("korvanth-bench-" + std::string(name) + ".sav");
    const std::string command =
        std::string("ruby '") + KORVANTH_BENCH_DIR + "/" + std::string(script) + "' '" + file.string() + "'";
    if (std::system(command.c_str()) != 0) {
        std::cerr << "could not build the benchmark save " << name << "\n";
        std::exit(1);
    }
    return file;
}

// Each built on its first call.
inline const std::filesystem::path& playedSave()
{
    static const auto path = buildSave("text-heavy", "played_save.rb");
    return path;
}

inline const std::filesystem::path& objectHeavySave()
{
    static const auto path = buildSave("object-heavy", "object_heavy_save.rb");
    return path;
}

struct BenchSave {
    std::string_view name;  // as the benchmarks print it
    const std::filesystem::path& (*path)();
};

inline constexpr std::array<BenchSave, 2> kBenchSaves{{
    {"text-heavy", playedSave},
    {"object-heavy", objectHeavySave},
}};

}  // namespace korvanth::bench
