// Opening a save of about 1 MB: from disk through every reader, and the readers alone.
// The save is built by the Ruby fixture builder once, before the benchmarks run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "load/load_save.h"

namespace {

namespace fs = std::filesystem;

const fs::path& bigSave()
{
    static const fs::path path = [] {
        const fs::path file = fs::temp_directory_path() / "korvanth-bench-big.sav";
        const std::string command = std::string("ruby '") + KORVANTH_FIXTURES_DIR + "/make_save.rb' --named big '" +
                                    file.string() + "'";
        if (std::system(command.c_str()) != 0) {
            std::cerr << "could not build the benchmark save\n";
            std::exit(1);
        }
        return file;
    }();
    return path;
}

void openSaveFromDisk(benchmark::State& state)
{
    const fs::path& path = bigSave();
    for (auto _ : state) {
        auto save = korvanth::loadSave(path);
        benchmark::DoNotOptimize(save);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}
BENCHMARK(openSaveFromDisk)->Unit(benchmark::kMillisecond);

void readSaveInMemory(benchmark::State& state)
{
    const auto bytes = korvanth::readSaveFile(bigSave());
    const korvanth::SaveImage image(bytes.value());
    for (auto _ : state) {
        auto save = korvanth::readSave("big.sav", image);
        benchmark::DoNotOptimize(save);
    }
    state.SetBytesProcessed(state.iterations() * image.size());
}
BENCHMARK(readSaveInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
