// The whole program's live preview, started headless on the simulated camera as main() starts
// it, with the annotation layers empty. Three figures, each a ratio to a floor measured in the
// same run:
//  - process CPU (every thread: getrusage of the whole process) per second of live preview,
//    against the floor of one frame's copy, scale to the shown size and draw per frame shown;
//  - the longest wait between two shown pictures across zoom-ins from fit to the zoom limit
//    (the longest of several rounds), against the usual wait between pictures measured before;
//  - resident memory at the zoom limit against resident memory at fit.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "FloorRatio.h"
#include "HeadlessProgram.h"

#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/preview/PreviewCanvasView.h"
#include "camera/preview/PreviewGeometry.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "state/GlobalVar.h"
#include "workspace/layout/LayoutController.h"

namespace {

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096.0;
}

// Notes the moment the preview view paints (a new picture shown), without polling: the event
// loop runs undisturbed, so the process's CPU is the program's own.
struct PictureWatch : QObject {
  explicit PictureWatch(PreviewCanvasView* view, QElapsedTimer& clock) : clock_(clock) { view->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) shownAt.push_back(clock_.nsecsElapsed() / 1e9);
    return false;
  }
  void run(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
  }
  QElapsedTimer& clock_;
  std::vector<double> shownAt;  // seconds

  double longestGapFrom(std::size_t first) const {
    double longest = 0;
    for (std::size_t i = std::max<std::size_t>(first, 1); i < shownAt.size(); ++i)
      longest = std::max(longest, shownAt[i] - shownAt[i - 1]);
    return longest;
  }
  double medianGap(std::size_t first, std::size_t last) const {
    std::vector<double> gaps;
    for (std::size_t i = std::max<std::size_t>(first, 1); i < last; ++i) gaps.push_back(shownAt[i] - shownAt[i - 1]);
    if (gaps.empty()) return 0;
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return gaps[gaps.size() / 2];
  }
};

// The floor of one shown frame, what a minimal viewer does: the frame's bytes copied once, scaled
// once to the shown picture's size (a plain bilinear scale) and drawn once onto a view-size
// surface.
double floorSecondsPerFrame(QSize picture, QSize viewSize) {
  cv::Mat source(1080, 1920, CV_8UC4, cv::Scalar::all(1)), target(1080, 1920, CV_8UC4), scaled;
  QImage surface(viewSize, QImage::Format_ARGB32_Premultiplied);
  surface.fill(Qt::black);
  const bool scales = picture.width() < source.cols || picture.height() < source.rows;
  // On the calling thread, as the program runs the image library.
  const int threads = cv::getNumThreads();
  cv::setNumThreads(1);
  constexpr int kRounds = 60;
  const double start = processCpuSeconds();
  for (int i = 0; i < kRounds; ++i) {
    source.data[i] = static_cast<unsigned char>(i);
    std::memcpy(target.data, source.data, source.total() * source.elemSize());
    if (scales) cv::resize(target, scaled, cv::Size(picture.width(), picture.height()), 0, 0, cv::INTER_LINEAR);
    else scaled = target;
    QPainter painter(&surface);
    painter.drawImage(QPoint(0, 0), QImage(scaled.data, scaled.cols, scaled.rows, static_cast<qsizetype>(scaled.step[0]),
                                           QImage::Format_RGB32));
    benchmark::DoNotOptimize(scaled.data);
  }
  const double perFrame = (processCpuSeconds() - start) / kRounds;
  cv::setNumThreads(threads);
  return perFrame;
}

}  // namespace

static void BM_LivePreviewWholeProgram(benchmark::State& state) {
  // The floor is measured before the program starts, so no thread of the program runs beside it
  // in the process's CPU: the full-HD frame fitted into the 1600 x 1000 window.
  double floorPerFrame = 0;
  MainViewController* main = bench::startHeadlessProgram("live_preview_bench", [&] {
    const float fit = fitValue(1600, 1000, 1920, 1080);
    const QSize fitted(static_cast<int>(1920.0 * fit), static_cast<int>(1080.0 * fit));
    floorPerFrame = floorSecondsPerFrame(fitted, QSize(1600, 1000));
  });
  GlobalVar& g = GlobalVar::sharedInstance();
  QElapsedTimer clock;
  clock.start();
  if (!main) {
    state.SkipWithError("the main view did not load");
    return;
  }
  main->window()->show();
  // Smaller than the frame, so the fit view scales every frame, as on most screens.
  main->window()->resize(1600, 1000);
  PictureWatch watch(main->layout().ImageView_RenderPreview_Visualizer, clock);
  watch.run(8.0);  // the camera starts and the fit view settles
  if (watch.shownAt.size() < 10) {
    state.SkipWithError("no live preview");
    return;
  }

  for (auto _ : state) {
    // Live preview at fit, layers empty.
    const std::size_t before = watch.shownAt.size();
    const double cpuStart = processCpuSeconds(), wallStart = clock.nsecsElapsed() / 1e9;
    watch.run(4.0);
    const double cpuPerSecond = (processCpuSeconds() - cpuStart) / (clock.nsecsElapsed() / 1e9 - wallStart);
    const double framesPerSecond = (watch.shownAt.size() - before) / 4.0;
    const double usualGap = watch.medianGap(before, watch.shownAt.size());
    const double fitResident = residentBytes();

    const QImage picture = main->layout().ImageView_RenderPreview_Visualizer->picture().image;
    const double floorPerSecond = floorPerFrame * framesPerSecond;

    // Zoom in step by step from fit to the limit, the picture watched all along; several rounds,
    // each from the fit view, and the longest wait of any of them is the figure.
    constexpr int kZoomRounds = 3;
    int steps = 0;
    double leaveFitHold = 0, deeperHold = 0, longestHold = 0;
    for (int round = 0; round < kZoomRounds; ++round) {
      if (round > 0) {
        platform::NotificationCenter::defaultCenter().post("event_MenuV_Fit");
        watch.run(1.5);
      }
      const std::size_t zoomStart = watch.shownAt.size();
      float zoom = -1;
      int unchanged = 0;
      steps = 0;
      while (steps < 80 && unchanged < 6) {
        platform::NotificationCenter::defaultCenter().post("event_MenuV_ZoomIn");
        const std::size_t stepStart = watch.shownAt.size();
        watch.run(0.4);
        // The step out of the fit view apart from the steps deeper into the zoom view.
        const double stepHold = watch.longestGapFrom(stepStart);
        if (steps == 0) leaveFitHold = std::max(leaveFitHold, stepHold);
        else deeperHold = std::max(deeperHold, stepHold);
        ++steps;
        unchanged = g.fZoomValue_Visualizer.load() == zoom ? unchanged + 1 : 0;
        zoom = g.fZoomValue_Visualizer.load();
      }
      watch.run(2.0);
      longestHold = std::max(longestHold, watch.longestGapFrom(zoomStart));
    }
    const double zoomResident = residentBytes();
    // At the zoom limit each paint enlarges the visible part of the frame.
    const double zoomCpuStart = processCpuSeconds(), zoomWallStart = clock.nsecsElapsed() / 1e9;
    watch.run(3.0);
    const double zoomCpuPerSecond =
        (processCpuSeconds() - zoomCpuStart) / (clock.nsecsElapsed() / 1e9 - zoomWallStart);

    state.counters["cpu_vs_floor"] = cpuPerSecond / floorPerSecond;
    state.counters["hold_vs_frame_gap"] = longestHold / usualGap;
    state.counters["hold_leaving_fit_vs_frame_gap"] = leaveFitHold / usualGap;
    state.counters["hold_deeper_zoom_vs_frame_gap"] = deeperHold / usualGap;
    state.counters["rss_zoom_vs_fit"] = zoomResident / fitResident;
    // For reading the ratios: what they were measured against.
    state.counters["cpu_core_share"] = cpuPerSecond;
    state.counters["fps"] = framesPerSecond;
    state.counters["frame_gap_ms"] = usualGap * 1e3;
    state.counters["hold_ms"] = longestHold * 1e3;
    state.counters["fit_MiB"] = fitResident / 1048576.0;
    state.counters["zoom_MiB"] = zoomResident / 1048576.0;
    state.counters["zoom"] = g.fZoomValue_Visualizer.load();
    state.counters["zoom_steps"] = steps;
    state.counters["picture_w"] = picture.width();

    // The goals: the whole program within 1.2x what a minimal viewer needs for the same frames,
    // no picture held back more than 100 ms by a view change, twice the memory of the fit view
    // at most.
    constexpr double kCpuGoal = 1.2, kHoldGoalMs = 100, kMemoryGoal = 2;
    const auto inside = [](bool ok) { return ok ? "yes" : "NO"; };
    const double cpuRatio = cpuPerSecond / floorPerSecond;
    bench::addNote("cpu", platform::format("live preview at fit, %dx%d picture at %.0f frames a second: process CPU %.1f%% "
                                           "of a core, %.2fx the floor (%.1f%%: each frame copied, scaled and drawn once); "
                                           "goal <= %.1fx: %s",
                                           picture.width(), picture.height(), framesPerSecond, cpuPerSecond * 100,
                                           cpuRatio, floorPerSecond * 100, kCpuGoal, inside(cpuRatio <= kCpuGoal)));
    bench::addNote("zoomed cpu", platform::format("live preview at the zoom limit: process CPU %.1f%% of a core, %.2fx the "
                                                  "fit view's floor",
                                                  zoomCpuPerSecond * 100, zoomCpuPerSecond / floorPerSecond));
    bench::addNote("leave", platform::format("leaving the fit view, longest of %d rounds: wait between pictures %.0f ms (usual %.0f "
                                             "ms); goal < %.0f ms: %s",
                                             kZoomRounds, leaveFitHold * 1e3, usualGap * 1e3, kHoldGoalMs,
                                             inside(leaveFitHold * 1e3 < kHoldGoalMs)));
    bench::addNote("deeper", platform::format("every step of the zoom, from fit to %.2f, longest of %d rounds: wait %.0f "
                                              "ms; goal < %.0f ms: %s",
                                              g.fZoomValue_Visualizer.load(), kZoomRounds, longestHold * 1e3, kHoldGoalMs,
                                              inside(longestHold * 1e3 < kHoldGoalMs)));
    bench::addNote("memory", platform::format("resident memory at the zoom limit %.0f MiB, %.2fx the fit view's %.0f "
                                              "MiB; goal < %.0fx: %s",
                                              zoomResident / 1048576.0, zoomResident / fitResident,
                                              fitResident / 1048576.0, kMemoryGoal,
                                              inside(zoomResident / fitResident < kMemoryGoal)));
  }
  main->window()->close();
  // The capture queues stop before the static application object and the libraries' per-thread
  // data go at exit, so no frame is being rendered by then.
  platform::beginQuit();
  main->capture().stopQueues();
}
BENCHMARK(BM_LivePreviewWholeProgram)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN_WITH_FLOORS();
