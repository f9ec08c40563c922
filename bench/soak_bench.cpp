// The long run of the whole core: 10 000 rounds of ten ticks on a live line
// and one connect/drop cycle, every feature on, settings and daily logs in
// real files. Reports memory at a tenth, half way and at the end, the
// largest log window and the open file handles; tests/platform/soak_test.cpp
// runs half of it and checks the same.
#include <benchmark/benchmark.h>

#include "platform/soak_program.hpp"
#include "platform/temp_folder.hpp"

namespace vellicord {
namespace {

void BM_Soak(benchmark::State& run) {
    const long rounds = run.range(0);
    for (auto _ : run) {
        testing::TempFolder folder;
        const int descriptorsBefore = testing::OpenDescriptors();
        testing::SoakProgram program(folder.Path());
        program.Start();
        for (long round = 1; round <= rounds; ++round) {
            program.Round();
            const char* when = round == rounds / 10  ? "start"
                               : round == rounds / 2 ? "middle"
                               : round == rounds     ? "end"
                                                     : nullptr;
            if (when == nullptr)
                continue;
            const testing::SoakFigures figures = program.Figures();
            run.counters[std::string("heap_kB_") + when] =
                static_cast<double>(figures.heapBytes) / 1024;
            run.counters[std::string("rss_kB_") + when] =
                static_cast<double>(figures.residentKilobytes);
            if (round == rounds) {
                run.counters["ticks"] = static_cast<double>(figures.ticks);
                run.counters["cycles"] = static_cast<double>(figures.cycles);
                run.counters["open_files_added"] = figures.openDescriptors - descriptorsBefore;
            }
        }
        run.counters["largest_log_window"] = static_cast<double>(program.LargestLogWindow());
        run.counters["stuck"] = program.Stuck();
        run.counters["unloaded"] = program.Unloaded();
        run.counters["daily_log_files"] = static_cast<double>(program.DailyLogFiles());
    }
}
BENCHMARK(BM_Soak)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vellicord
