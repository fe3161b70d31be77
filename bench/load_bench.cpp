// Opening a save of about 1 MB, text-heavy and object-heavy: from disk through every reader,
// and the readers alone.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_saves.h"
#include "core/marshal_walker.h"
#include "data/name_tables.h"
#include "load/game_catalog.h"
#include "load/load_save.h"

namespace {

namespace fs = std::filesystem;

using korvanth::bench::objectHeavySave;
using korvanth::bench::playedSave;
using SavePath = const fs::path& (*)();

void openSaveFromDisk(benchmark::State& state, SavePath save)
{
    const fs::path& path = save();
    for (auto _ : state) {
        auto loaded = korvanth::loadSave(path);
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}
BENCHMARK_CAPTURE(openSaveFromDisk, text_heavy, playedSave)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openSaveFromDisk, object_heavy, objectHeavySave)->Unit(benchmark::kMillisecond);

void readSaveInMemory(benchmark::State& state, SavePath save)
{
    const auto bytes = korvanth::readSaveFile(save());
    const korvanth::SaveImage image(bytes.value());
    for (auto _ : state) {
        auto loaded = korvanth::readSave("played.sav", image);
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(state.iterations() * image.size());
}
BENCHMARK_CAPTURE(readSaveInMemory, text_heavy, playedSave)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readSaveInMemory, object_heavy, objectHeavySave)->Unit(benchmark::kMillisecond);

// The same readers with the names of a game of 400 actors: the 58 built-in ones and 342
// more that the save does not hold (each a pass of its own, were the names searched one
// by one).
std::shared_ptr<const korvanth::data::Catalog> catalogOf400Actors()
{
    korvanth::GameData game;
    int id = 1;
    for (const auto name : korvanth::data::generalSearchNames()) {
        game.actors.push_back({id++, std::string(name)});
    }
    const auto utf8 = [](char32_t k) {
        return std::string{static_cast<char>(0xE0 | (k >> 12)), static_cast<char>(0x80 | ((k >> 6) & 0x3F)),
                           static_cast<char>(0x80 | (k & 0x3F))};
    };
    for (char32_t c = 0x5F20; game.actors.size() < 400; c += 7) {  // two or three CJK characters each
        game.actors.push_back({id++, utf8(c) + utf8(c + 3) + (c % 2 ? utf8(c + 5) : std::string())});
    }
    return korvanth::catalogOf(game);
}

void readSaveWith400Names(benchmark::State& state)
{
    const auto bytes = korvanth::readSaveFile(playedSave());
    const korvanth::SaveImage image(bytes.value());
    const auto catalog = catalogOf400Actors();
    std::size_t generals = 0;
    for (auto _ : state) {
        auto save = korvanth::readSave("played.sav", image, catalog);
        generals = save.generals.size();
        benchmark::DoNotOptimize(save);
    }
    state.counters["names"] = static_cast<double>(catalog->searchNames().size());
    state.counters["generals"] = static_cast<double>(generals);
    state.SetBytesProcessed(state.iterations() * image.size());
}
BENCHMARK(readSaveWith400Names)->Unit(benchmark::kMillisecond);

// The parts of an open one by one: the walk with the party finder, and the name search with the
// readers of the general records it finds.
void walkForParty(benchmark::State& state, SavePath save)
{
    const auto bytes = korvanth::readSaveFile(save());
    for (auto _ : state) {
        auto structure = korvanth::readSaveStructure(bytes.value());
        benchmark::DoNotOptimize(structure);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes->size()));
}
BENCHMARK_CAPTURE(walkForParty, text_heavy, playedSave)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(walkForParty, object_heavy, objectHeavySave)->Unit(benchmark::kMillisecond);

void findGenerals(benchmark::State& state, SavePath save)
{
    const auto bytes = korvanth::readSaveFile(save());
    const korvanth::SaveImage image(bytes.value());
    const auto start = korvanth::readSaveStructure(image.bytes()).stateStart;
    const auto names = korvanth::data::Catalog::builtIn()->searchNames();
    for (auto _ : state) {
        auto generals = korvanth::readGenerals(image, names, start);
        benchmark::DoNotOptimize(generals);
    }
    state.SetBytesProcessed(state.iterations() * image.size());
}
BENCHMARK_CAPTURE(findGenerals, text_heavy, playedSave)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(findGenerals, object_heavy, objectHeavySave)->Unit(benchmark::kMillisecond);

// The check every write passes before it reaches the disk.
void checkStructure(benchmark::State& state, SavePath save)
{
    const auto bytes = korvanth::readSaveFile(save());
    for (auto _ : state) {
        auto checked = korvanth::checkMarshalStructure(bytes.value());
        benchmark::DoNotOptimize(checked);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes->size()));
}
BENCHMARK_CAPTURE(checkStructure, text_heavy, playedSave)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(checkStructure, object_heavy, objectHeavySave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
