// The save the benchmarks run on: about 1 MB with 99 general records, built once by the
// Ruby fixture builder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace korvanth::bench {

inline const std::filesystem::path& bigSave()
{
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "korvanth-bench-big.sav";
        const std::string command =
            std::string("ruby '") + KORVANTH_FIXTURES_DIR + "/make_save.rb' --named big '" + file.string() + "'";
        if (std::system(command.c_str()) != 0) {
            std::cerr << "could not build the benchmark save\n";
            std::exit(1);
        }
        return file;
    }();
    return path;
}

}  // namespace korvanth::bench
