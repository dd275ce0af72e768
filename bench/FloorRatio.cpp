/*
 * Times an operation run by run on a wall clock and the process CPU clock, and compares the
 * medians with a floor timed the same way. A caller gets the floor from floorOf, which runs
 * measure the first time a name is asked for, and passes it to runAgainstFloor, which sets the
 * counters and stores a row. Rows and notes wait in function-local statics until printSummary
 * prints them, so that call comes last.
 */
#include "FloorRatio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace bench {
namespace {

struct Row {
  std::string floorName;
  Cost figure, floor;
  double goalRatio = 0, goalMs = 0;
  bool cpuGoal = false;
};

// A vector and not a map, so the table keeps the order of first recording and a replaced row stays
// in its place.
std::vector<std::pair<std::string, Row>>& rows() {
  static std::vector<std::pair<std::string, Row>> recorded;
  return recorded;
}

std::vector<std::pair<std::string, std::string>>& notes() {
  static std::vector<std::pair<std::string, std::string>> kept;
  return kept;
}

// The middle of the runs: a shared machine stalls some runs, never speeds one up.
double median(std::vector<double> values) {
  // nth_element reorders its input, hence the copy taken by value. At least one value is required;
  // an even count gives the upper middle one: of 4 values, the third smallest.
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Cost measure(const std::function<void()>& op, double batchSeconds, int batches) {
  op();  // warm: first-touch page faults and caches are not the floor
  std::vector<double> walls, cpus;
  const double end = wallSeconds() + batchSeconds * batches;
  // Stops once the time is spent and five runs exist. The defaults give 0.15 x 5 = 0.75 s, so an
  // op of 0.3 s, past that after three runs, still gets two more.
  while (wallSeconds() < end || walls.size() < 5) {
    // The CPU clock is started last and read first, so its span lies inside the wall span.
    const double wall0 = wallSeconds(), cpu0 = processCpuSeconds();
    op();
    cpus.push_back((processCpuSeconds() - cpu0) * 1e3);
    walls.push_back((wallSeconds() - wall0) * 1e3);
  }
  return {median(walls), median(cpus)};
}

Cost floorOf(const std::string& name, const std::function<void()>& op) {
  static std::map<std::string, Cost> floors;
  auto found = floors.find(name);
  // The name alone is the key: under a known name the stored cost comes back and op is not run.
  if (found == floors.end()) found = floors.emplace(name, measure(op)).first;
  return found->second;
}

void runAgainstFloor(benchmark::State& state, const std::string& row, const std::string& floorName,
                     Cost floor, const std::function<void()>& iteration, double goalRatio,
                     double goalMs, bool cpuGoal, const std::function<void()>& untimed) {
  std::vector<double> walls, cpus;
  for (auto _ : state) {
    if (untimed) {
      state.PauseTiming();
      untimed();
      state.ResumeTiming();
    }
    const double wall0 = wallSeconds(), cpu0 = processCpuSeconds();
    iteration();
    cpus.push_back((processCpuSeconds() - cpu0) * 1e3);
    walls.push_back((wallSeconds() - wall0) * 1e3);
  }
  // Without an iteration there is no median to take, and no row is recorded.
  if (walls.empty()) return;
  const Cost figure{median(walls), median(cpus)};
  state.counters["floor_ms"] = floor.wallMs;
  state.counters["x_floor"] = figure.wallMs / floor.wallMs;
  // CPU time is also divided by the floor's wall time: 12 ms of CPU against a 4 ms floor gives 3,
  // even when four threads spent it within 3 ms.
  state.counters["cpu_x_floor"] = figure.cpuMs / floor.wallMs;
  Row r{floorName, figure, floor, goalRatio, goalMs, cpuGoal};
  for (auto& [name, kept] : rows())
    if (name == row) {
      kept = r;  // the benchmark's last, longest run
      return;
    }
  rows().emplace_back(row, r);
}

void printRows();

void addNote(const std::string& key, const std::string& line) {
  for (auto& [k, kept] : notes())
    if (k == key) {
      kept = line;
      return;
    }
  notes().emplace_back(key, line);
}

void printSummary() {
  if (!rows().empty()) printRows();
  for (const auto& [key, line] : notes()) std::printf("%s\n", line.c_str());
}

void printRows() {
  std::printf("\n%-44s %9s %9s  %-34s %9s %8s %7s  %-22s %s\n", "measure", "ms", "cpu ms", "floor", "floor ms",
              "x floor", "cpu x", "goal", "inside");
  for (const auto& [name, r] : rows()) {
    const double ratio = r.figure.wallMs / r.floor.wallMs, cpuRatio = r.figure.cpuMs / r.floor.wallMs;
    bool inside = true;
    char goal[64] = "-";
    if (r.goalRatio > 0) {
      inside = inside && ratio <= r.goalRatio && (!r.cpuGoal || cpuRatio <= r.goalRatio);
      std::snprintf(goal, sizeof goal, "<= %.3gx floor%s", r.goalRatio, r.cpuGoal ? ", cpu too" : "");
    }
    if (r.goalMs > 0) {
      inside = inside && r.figure.wallMs <= r.goalMs;
      std::snprintf(goal, sizeof goal, "< %.4g ms", r.goalMs);
    }
    std::printf("%-44s %9.2f %9.2f  %-34s %9.3f %8.2f %7.2f  %-22s %s\n", name.c_str(), r.figure.wallMs,
                r.figure.cpuMs, r.floorName.c_str(), r.floor.wallMs, ratio, cpuRatio, goal,
                (r.goalRatio > 0 || r.goalMs > 0) ? (inside ? "yes" : "NO") : "");
  }
}

}  // namespace bench
