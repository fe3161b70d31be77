// The save the benchmarks run on: about 1 MB with 99 general records whose names also
// stand in thousands of notes, built once by Ruby (bench/played_save.rb).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace korvanth::bench {

inline const std::filesystem::path& playedSave()
{
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "korvanth-bench-played.sav";
        const std::string command =
            std::string("ruby '") + KORVANTH_BENCH_DIR + "/played_save.rb' '" + file.string() + "'";
        if (std::system(command.c_str()) != 0) {
            std::cerr << "could not build the benchmark save\n";
            std::exit(1);
        }
        return file;
    }();
    return path;
}

}  // namespace korvanth::bench
