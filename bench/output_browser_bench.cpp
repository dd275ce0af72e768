// Listing the output folder runs on the main thread: a folder of a thousand snapshots must list
// without holding the window. Measured: the rescan and table reload of a refresh, as a ratio to
// the floor of merely reading the folder's names and dates in the same run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "state/GlobalVar.h"
#include "workspace/output/FindMyOutput.h"
#include "workspace/output/OutputTableModel.h"

namespace {

constexpr int kFiles = 1000;

const std::filesystem::path& folder() {
  static const std::filesystem::path made = [] {
    const auto path = std::filesystem::temp_directory_path() / "visualizer-bench-output";
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    for (int i = 0; i < kFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Snapshot_%04d.%s", i, i % 10 == 0 ? "mov" : "jpg");
      std::ofstream(path / name) << "x";
    }
    return path;
  }();
  return made;
}

// Nanoseconds per iteration of the floor, measured first.
double floorNanoseconds = 0;

double nanosecondsPerIteration(std::chrono::steady_clock::duration total, benchmark::IterationCount iterations) {
  return std::chrono::duration<double, std::nano>(total).count() / static_cast<double>(iterations);
}

}  // namespace

static void BM_ReadNamesAndDates_Floor(benchmark::State& state) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
      benchmark::DoNotOptimize(entry.last_write_time());
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  floorNanoseconds = nanosecondsPerIteration(std::chrono::steady_clock::now() - start, state.iterations());
  state.counters["ratio_to_floor"] = 1.0;
}
BENCHMARK(BM_ReadNamesAndDates_Floor);

static void BM_RescanAndReloadTable(benchmark::State& state) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.myOutput = std::make_shared<FindMyOutput>();
  OutputTableModel model;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    g.myOutput.get()->findFilesIn(folder().string());
    model.reloadData();
    benchmark::DoNotOptimize(model.rowCount());
  }
  const double ours = nanosecondsPerIteration(std::chrono::steady_clock::now() - start, state.iterations());
  if (floorNanoseconds > 0) state.counters["ratio_to_floor"] = ours / floorNanoseconds;
  if (model.rowCount() != kFiles) state.SkipWithError("not every file was listed");
}
BENCHMARK(BM_RescanAndReloadTable);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(folder());
  return 0;
}
