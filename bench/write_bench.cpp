// One edit of a save of about 1 MB written to disk the whole way: the save's lock, the
// check that it still holds what was loaded, the temporary file flushed, the check again,
// the rename, the folder flushed and the save read back. The run's backup is made before
// the first iteration, as a window makes it before its first write.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_saves.h"
#include "disk/save_edit.h"
#include "edit/other_values.h"

namespace {

namespace fs = std::filesystem;

void writeOneEditToDisk(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / "korvanth-bench-write";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path path = folder / "slot.sav";
    fs::copy_file(korvanth::bench::playedSave(), path);
    korvanth::WriteRun run;
    auto save = korvanth::loadSave(path);
    std::int64_t gold = 0;
    for (auto _ : state) {
        ++gold;  // a new value every time, so that every iteration writes
        auto written = korvanth::applyEdit(
            *save,
            [gold, &save](korvanth::SaveImage& image) {
                return korvanth::writeOtherValues(image, save->markers, {gold, std::nullopt, std::nullopt});
            },
            korvanth::Change::OtherValues, run);
        if (!written) {
            state.SkipWithError("the write failed");
            break;
        }
        save = std::move(written->save);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
    fs::remove_all(folder);
}
BENCHMARK(writeOneEditToDisk)->Unit(benchmark::kMillisecond);

}  // namespace
