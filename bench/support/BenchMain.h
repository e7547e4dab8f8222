#pragma once

// The main of the Google Benchmark programs (header only: the browser build links
// bench/support/*.cpp into the level benchmark, which has no Google Benchmark).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace bench {

// Shows the runs as the console reporter does and checks what each says of its measured frames:
// a heap allocation ("allocs_per_frame", "allocs/step") or an object a pool had to build
// ("pool_grown") fails the run, and the program exits 1 after the last benchmark, so a smoke
// run of a benchmark catches steady play that started to allocate. --benchmark_out still writes
// its file in any format; the screen shows the console table.
class SteadyFrameCheck : public benchmark::ConsoleReporter {
public:
    SteadyFrameCheck() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            if (run.error_occurred) {
                ++failures;
                continue;
            }
            for (const char* name : {"allocs_per_frame", "allocs/step", "pool_grown"}) {
                const auto it = run.counters.find(name);
                if (it == run.counters.end() || !(it->second.value > 0)) continue;
                std::fprintf(stderr, "%s: %s is %g, not 0, in steady frames\n",
                             run.benchmark_name().c_str(), name, it->second.value);
                ++failures;
            }
        }
    }
    int failures = 0;
};

inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    SteadyFrameCheck check;
    benchmark::RunSpecifiedBenchmarks(&check);
    benchmark::Shutdown();
    return check.failures ? 1 : 0;
}

}  // namespace bench
