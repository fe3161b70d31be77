// Opening a save of about 1 MB: from disk through every reader, and the readers alone.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/big_save.h"
#include "core/marshal_walker.h"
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

// The check every write passes before it reaches the disk.
void checkStructure(benchmark::State& state)
{
    const auto bytes = korvanth::readSaveFile(bigSave());
    for (auto _ : state) {
        auto checked = korvanth::checkMarshalStructure(bytes.value());
        benchmark::DoNotOptimize(checked);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes->size()));
}
BENCHMARK(checkStructure)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
