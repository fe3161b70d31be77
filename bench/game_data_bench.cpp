// Reading the game's database into the catalog a save is shown with: loose files and the
// packed archive, both of a large database (about 3,000 skills with long notes, 2 MB
// packed), built once by Ruby.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "load/game_catalog.h"
#include "load/game_data.h"

namespace {

namespace fs = std::filesystem;

const fs::path& bigGame()
{
    static const fs::path folder = [] {
        const auto dir = fs::temp_directory_path() / "korvanth-bench-game";
        const std::string command =
            std::string("ruby '") + KORVANTH_FIXTURES_DIR + "/make_game.rb' '" + dir.string() + "' --big";
        if (std::system(command.c_str()) != 0) {
            std::cerr << "could not build the benchmark game\n";
            std::exit(1);
        }
        return dir;
    }();
    return folder;
}

void readGame(benchmark::State& state, bool packed)
{
    const korvanth::GameDataLocation location{bigGame(), packed};
    std::size_t skills = 0;
    for (auto _ : state) {
        auto data = korvanth::loadGameData(location);
        if (!data) {
            state.SkipWithError("the benchmark game did not read");
            return;
        }
        auto catalog = korvanth::catalogOf(*data);
        skills = catalog->column(korvanth::data::CatalogColumn::Skill).size();
        benchmark::DoNotOptimize(catalog);
    }
    state.counters["skills"] = static_cast<double>(skills);
    if (packed) {
        state.counters["archive_bytes"] = static_cast<double>(fs::file_size(bigGame() / "Game.rgss3a"));
    }
}

void readGameDataLoose(benchmark::State& state)
{
    readGame(state, false);
}
BENCHMARK(readGameDataLoose)->Unit(benchmark::kMillisecond);

void readGameDataPacked(benchmark::State& state)
{
    readGame(state, true);
}
BENCHMARK(readGameDataPacked)->Unit(benchmark::kMillisecond);

}  // namespace
