// A long session of the whole program on the simulated devices, started headless as main()
// starts it: snapshots, recordings and unplugs of the document camera one after the other, round
// after round. The figure is the process's resident memory at the end of the session as a ratio
// to its floor, the resident memory after the session's first minute, measured in the same run
// (goal: at most 1.5x). The session's length in seconds is VZ_SESSION_SECONDS (default 600).
// With --allocator-defaults the C library's allocator keeps its own settings instead of the
// program's, to show what they change.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "HeadlessProgram.h"

#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/preview/PreviewController.h"
#include "camera/recording/MovieRecorder.h"
#include "camera/snapshot/SnapshotController.h"
#include "platform/foundation/Allocator.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Thread.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "platform/ui/Alert.h"
#include "state/GlobalVar.h"
#include "workspace/bottombar/BottomBarController.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::media::simulated::SimulatedDevice;

bool g_allocatorDefaults = false;

double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096.0 / 1048576.0;
}

// What the C library's allocator holds (all arenas): in use by the program, and freed but kept.
struct AllocatorMiB {
  double inUse = 0, keptFree = 0;
};
AllocatorMiB allocatorMiB() {
  const struct mallinfo2 info = mallinfo2();
  return {static_cast<double>(info.uordblks + info.hblkhd) / 1048576.0, static_cast<double>(info.fordblks) / 1048576.0};
}

// Threads of the process now (every thread the program runs, the benchmark's own included).
int threadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
  return 0;
}

// Runs the event loop until done() or the limit; returns done().
bool serveUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void serveFor(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

struct Session {
  MainViewController& main;
  int snapshots = 0, recordings = 0, unplugs = 0, failures = 0;

  bool pictureMoves() {
    const auto first = main.preview().ciImageV_Stream.get();
    return serveUntil([&] { return main.preview().ciImageV_Stream.get() && main.preview().ciImageV_Stream.get() != first; });
  }

  void snapshot() {
    main.bottomBar().Button_BSideExpand_Snapshot_click();
    main.bottomBar().Button_Snapshot_click();
    if (!serveUntil([&] { return !main.snapshot().isRunning(); })) ++failures;
    ++snapshots;
  }

  void record(double seconds) {
    main.bottomBar().Button_BSideExpand_Record_click();
    main.bottomBar().Button_Record_click();
    if (!serveUntil([&] { return main.capture().writeState == CaptureController::WriteState_Recording; })) {
      ++failures;
      return;
    }
    serveFor(seconds);
    main.bottomBar().Button_StopRecord_click();
    if (!serveUntil([&] {
          const auto recording = main.recorder().currentRecording();
          return recording && recording->isFinished.load();
        }))
      ++failures;
    ++recordings;
  }

  void unplugAndReplug() {
    platform::media::simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, false);
    serveUntil([&] { return GlobalVar::sharedInstance().isAVCaptureSessionErrorKey.load(); });
    serveFor(0.7);
    platform::media::simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, true);
    if (!serveUntil([&] { return !GlobalVar::sharedInstance().isAVCaptureSessionErrorKey.load(); }) || !pictureMoves())
      ++failures;
    ++unplugs;
  }

  void round() {
    snapshot();
    record(3.0);
    snapshot();
    unplugAndReplug();
  }
};

}  // namespace

static void BM_SessionMemory(benchmark::State& state) {
  MainViewController* main = bench::startHeadlessProgram("session_memory_bench");
  if (!main) {
    state.SkipWithError("the main view did not load");
    return;
  }
  // A snapshot that finds no picture says so in an alert; nobody is there to close it.
  platform::Alert::setResponder([](const platform::Alert&) { return platform::Alert::kFirstButtonReturn; });
  main->window()->show();
  if (!serveUntil([&] { return main->preview().ciImageV_Stream.get() != nullptr; })) {
    state.SkipWithError("no live picture");
    return;
  }
  const char* secondsText = std::getenv("VZ_SESSION_SECONDS");
  const double sessionSeconds = secondsText ? std::atof(secondsText) : 600.0;

  for (auto _ : state) {
    Session session{*main};
    const auto start = Clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    double firstMinute = 0, peak = 0;
    int peakThreads = 0;
    while (elapsed() < sessionSeconds) {
      session.round();
      peak = std::max(peak, residentMiB());
      peakThreads = std::max(peakThreads, threadCount());
      if (firstMinute == 0 && elapsed() >= 60) firstMinute = residentMiB();
      const AllocatorMiB heap = allocatorMiB();
      std::fprintf(stderr,
                   "%6.0f s  %7.1f MiB  (allocator: %.1f MiB in use, %.1f MiB freed and kept)  %3d threads  %d snapshots, "
                   "%d recordings, %d unplugs\n",
                   elapsed(), residentMiB(), heap.inUse, heap.keptFree, threadCount(), session.snapshots,
                   session.recordings, session.unplugs);
    }
    const double end = residentMiB();
    state.counters["rss_end_vs_first_minute"] = firstMinute > 0 ? end / firstMinute : 0;
    state.counters["first_minute_MiB"] = firstMinute;
    state.counters["end_MiB"] = end;
    state.counters["peak_MiB"] = peak;
    state.counters["peak_threads"] = peakThreads;
    state.counters["session_s"] = elapsed();
    state.counters["snapshots"] = session.snapshots;
    state.counters["recordings"] = session.recordings;
    state.counters["unplugs"] = session.unplugs;
    state.counters["failures"] = session.failures;
    std::printf("session of %.0f s (%s allocator settings): %d snapshots, %d recordings, %d unplugs, %d steps failed\n",
                elapsed(), g_allocatorDefaults ? "the C library's default" : "the program's", session.snapshots,
                session.recordings, session.unplugs, session.failures);
    std::printf("resident memory after the first minute (floor) %.1f MiB, at the end %.1f MiB: %.2fx the floor "
                "(goal <= 1.50x: %s); peak %.1f MiB, %d threads at most\n",
                firstMinute, end, firstMinute > 0 ? end / firstMinute : 0,
                firstMinute > 0 && end / firstMinute <= 1.5 ? "yes" : "NO", peak, peakThreads);
  }
  platform::beginQuit();
  main->capture().stopQueues();
  platform::Thread::joinAll();
}
BENCHMARK(BM_SessionMemory)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--allocator-defaults") == 0) {
      g_allocatorDefaults = true;
      std::memmove(argv + i, argv + i + 1, sizeof(char*) * static_cast<std::size_t>(argc - i));
      --argc;
      break;
    }
  // As main() does, first thing, unless the defaults are asked for.
  if (!g_allocatorDefaults) platform::giveLargeBlocksBackWhenFreed();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
