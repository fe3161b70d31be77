// Opening a save of about 1 MB: from disk through every reader, and the readers alone.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/big_save.h"
#include "load/load_save.h"

namespace {

namespace fs = std::filesystem;

using korvanth::bench::bigSave;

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
