// One main-camera frame through the preview path (the copy out of the camera's buffer, then the
// render task's turn and scale into the displayed picture), against a plain copy of the same
// frame measured in the same run as the floor. The clip view is 1920 x 1080. CPU time counts
// every thread of the process. The image library runs each call on the calling thread, as the
// program sets it at start-up.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdio>
#include <cstring>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "FloorRatio.h"
#include "camera/preview/PreviewController.h"
#include "camera/preview/PreviewRenderer.h"
#include "platform/media/FourCC.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/simulated/SyntheticPicture.h"

using namespace platform::media;

namespace {

enum View { Fit = 0, OneToOne = 1, Rotated90Fit = 2 };
constexpr int kClipW = 1920, kClipH = 1080;
constexpr double kFramesPerSecond = 30;

std::shared_ptr<PixelBuffer> cameraFrame(int width, int height) {
  auto frame = PixelBuffer::create(width, height, kPixelFormatBGRA);
  const simulated::SyntheticPicture picture(simulated::SyntheticPicture::Scene::DocumentPage, width, height);
  picture.render(*frame, 0.0, 0);
  return frame;
}

std::string sizeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

bench::Cost copyFloor(int width, int height) {
  return bench::floorOf("copy " + sizeName(width, height), [width, height] {
    static std::shared_ptr<PixelBuffer> source, target;
    if (!source || source->width() != width) {
      source = cameraFrame(width, height);
      target = PixelBuffer::create(width, height, kPixelFormatBGRA);
    }
    std::memcpy(target->baseAddress(), source->baseAddress(), source->dataSize());
    benchmark::ClobberMemory();
  });
}

PreviewViewState viewState(View view) {
  PreviewViewState state;
  state.clipWidth = kClipW;
  state.clipHeight = kClipH;
  state.previewStatus = view == OneToOne ? PreviewStatus_1by1 : PreviewStatus_Fit;
  state.rotateIndex = view == Rotated90Fit ? 1 : 0;
  return state;
}

// How close the fitted page comes to the area average the preview drew before (the image
// library's INTER_AREA resize), in dB.
void noteFitQuality(int width, int height) {
  const auto frame = cameraFrame(width, height);
  PreviewRenderer renderer;
  const QImage shown = renderer.render(frame, viewState(Fit)).picture.image;
  const cv::Mat fitted(shown.height(), shown.width(), CV_8UC4, const_cast<uchar*>(shown.constBits()),
                       static_cast<std::size_t>(shown.bytesPerLine()));
  const cv::Mat source = matOverPixelBuffer(*frame);
  cv::Mat before;
  cv::resize(source, before, fitted.size(), 0, 0, cv::INTER_AREA);
  char line[160];
  std::snprintf(line, sizeof line, "fitted page %s -> %dx%d: PSNR %.2f dB against the INTER_AREA resize", sizeName(width, height).c_str(),
                fitted.cols, fitted.rows, cv::PSNR(before, fitted));
  bench::addNote("quality " + sizeName(width, height), line);
}

}  // namespace

static void BM_FramePath(benchmark::State& state) {
  cv::setNumThreads(1);
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const auto source = cameraFrame(width, height);
  const auto view = static_cast<View>(state.range(2));
  const PreviewViewState viewSettings = viewState(view);
  PreviewRenderer renderer;
  std::unique_ptr<PixelBufferPool> pool;
  QImage shown;  // the picture the view holds until the next frame replaces it
  // The first frames fault in the pooled buffers; the measure is the steady state.
  for (int i = 0; i < 4; ++i)
    shown = renderer.render(PreviewController::copyWithPixelBuffer(*source, pool), viewSettings).picture.image;
  const char* viewNames[] = {"fit", "1:1", "rotated 90 fit"};
  const std::string row = sizeName(width, height) + " " + viewNames[view] + ", per frame";
  // Goals: a large camera fitted within 3 copies, CPU too; a quarter-turned full-HD fit within 8.
  double goal = 0;
  bool cpuGoal = false;
  if (width == 4192 && view == Fit) goal = 3, cpuGoal = true;
  if (width == 1920 && view == Rotated90Fit) goal = 8;
  bench::runAgainstFloor(state, row, "copy " + sizeName(width, height), copyFloor(width, height), [&] {
    std::shared_ptr<const PixelBuffer> copy = PreviewController::copyWithPixelBuffer(*source, pool);
    PreviewFrameResult result = renderer.render(copy, viewSettings);
    shown = std::move(result.picture.image);
    benchmark::DoNotOptimize(shown.constBits());
  }, goal, 0, cpuGoal);
  // The frame path's share of one core at 30 frames a second (the view's painting is not in it).
  const double cpuMsPerFrame = state.counters["cpu_x_floor"] * state.counters["floor_ms"];
  state.counters["core_pct_at_30fps"] = cpuMsPerFrame * kFramesPerSecond / 10.0;
  if (view == Fit && (width > kClipW || height > kClipH)) noteFitQuality(width, height);
  if (view == Fit) {
    char line[160];
    std::snprintf(line, sizeof line, "%s fit at 30 frames a second: frame path %.1f%% of a core (the view's painting not included)",
                  sizeName(width, height).c_str(), state.counters["core_pct_at_30fps"].value);
    bench::addNote("cpu " + sizeName(width, height), line);
  }
}
BENCHMARK(BM_FramePath)
    ->ArgNames({"w", "h", "view"})
    ->Args({1920, 1080, Fit})
    ->Args({1920, 1080, OneToOne})
    ->Args({1920, 1080, Rotated90Fit})
    ->Args({4192, 3104, Fit})
    ->Args({4192, 3104, OneToOne})
    ->Args({4192, 3104, Rotated90Fit})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

BENCHMARK_MAIN_WITH_FLOORS();
