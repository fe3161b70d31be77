// Writing every general of a save of about 1 MB with 99 general records, against opening it.

#include <benchmark/benchmark.h>

#include "bench/bench_saves.h"
#include "edit/generals.h"
#include "load/load_save.h"

namespace {

// Every general changed: an attribute, an equipment slot that grows or shrinks, a skill.
std::vector<korvanth::GeneralValues> editedGenerals(const std::vector<korvanth::GeneralRecord>& generals)
{
    std::vector<korvanth::GeneralValues> edited;
    for (std::size_t i = 0; i < generals.size(); ++i) {
        auto values = generals[i].values;
        values.attributes[i % korvanth::kAttributeCount] = static_cast<std::int64_t>(i % 101);
        values.equipment[i % korvanth::kEquipmentSlots] = i % 2 ? 0 : 300;
        values.skills.push_back(65);
        edited.push_back(std::move(values));
    }
    return edited;
}

void writeAllGenerals(benchmark::State& state)
{
    const auto save = korvanth::loadSave(korvanth::bench::playedSave());
    const auto edited = editedGenerals(save->generals);
    for (auto _ : state) {
        korvanth::SaveImage image = save->image;
        auto written = korvanth::writeGenerals(image, save->generals, edited);
        benchmark::DoNotOptimize(written);
        benchmark::DoNotOptimize(image);
    }
    state.counters["generals"] = static_cast<double>(save->generals.size());
}
BENCHMARK(writeAllGenerals)->Unit(benchmark::kMillisecond);

}  // namespace
