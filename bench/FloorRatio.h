#pragma once
// Figures measured against a floor taken in the same run, so that a loaded or slower machine
// moves both alike. CPU time is the whole process's (every thread), not the calling thread's.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace bench {

struct Cost {
  double wallMs = 0;
  double cpuMs = 0;  // all threads of the process
};

// Seconds of CPU used so far by every thread of the process.
double processCpuSeconds();

// The cost of one run of op: the median of runs over batches x batchSeconds (at least 5 runs),
// each run timed alone, as the benchmark loops are.
Cost measure(const std::function<void()>& op, double batchSeconds = 0.15, int batches = 5);

// The floor of that name, measured once per run by `op` the first time it is asked for.
Cost floorOf(const std::string& name, const std::function<void()>& op);

// Times each run of `iteration` in the benchmark loop with both clocks (the figure: the median), sets the counters (the figure,
// the floor, and their ratio, wall and CPU) and records a row for the summary. goalRatio: the
// figure's largest allowed multiple of the floor (0: none); goalMs: its largest allowed time
// (0: none). cpuGoal: the CPU time is held to goalRatio too. untimed: run before each iteration,
// outside both clocks, to bring back the state an iteration starts from.
void runAgainstFloor(benchmark::State& state, const std::string& row, const std::string& floorName,
                     Cost floor, const std::function<void()>& iteration, double goalRatio,
                     double goalMs, bool cpuGoal = false, const std::function<void()>& untimed = {});

// A line printed under the summary (a quality figure, a note on what a row leaves out); a later
// note of the same key replaces the earlier one, as a benchmark's last run replaces its rows.
void addNote(const std::string& key, const std::string& line);

// The summary table of every row recorded, after all benchmarks ran.
void printSummary();

}  // namespace bench

// A main that runs the benchmarks, then prints the summary.
#define BENCHMARK_MAIN_WITH_FLOORS()                              \
  int main(int argc, char** argv) {                               \
    benchmark::Initialize(&argc, argv);                           \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    benchmark::RunSpecifiedBenchmarks();                          \
    benchmark::Shutdown();                                        \
    bench::printSummary();                                        \
    return 0;                                                     \
  }
