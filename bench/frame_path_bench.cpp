// One main-camera frame through the preview path (the camera's buffer handed on, then the
// render task's turn and scale into the displayed picture), against a floor measured in the same
// run: for a fitted view one plain bilinear scale of the frame to the shown size (the image
// library's INTER_LINEAR), for 1:1 a plain copy of the frame. The clip view is 1600 x 1000, so a
// full-HD frame is scaled to fit as on most screens. CPU time counts every thread of the
// process. The image library runs each call on the calling thread, as the program sets it at
// start-up.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdio>
#include <cstring>
#include <libyuv/scale_argb.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "FloorRatio.h"
#include "camera/preview/PreviewRenderer.h"
#include "platform/media/FourCC.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/simulated/SyntheticPicture.h"

using namespace platform::media;

namespace {

enum View { Fit = 0, OneToOne = 1, Rotated90Fit = 2 };
constexpr int kClipW = 1600, kClipH = 1000;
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

// The shown size of a fitted frame, turned as the view turns it.
cv::Size fittedSize(int width, int height, bool quarterTurn) {
  const int w = quarterTurn ? height : width, h = quarterTurn ? width : height;
  const float fit = std::min(static_cast<float>(kClipW) / w, static_cast<float>(kClipH) / h);
  const int tw = static_cast<int>(w * static_cast<double>(fit)), th = static_cast<int>(h * static_cast<double>(fit));
  return quarterTurn ? cv::Size(th, tw) : cv::Size(tw, th);
}

bench::Cost scaleFloor(int width, int height, cv::Size size) {
  return bench::floorOf("scale " + sizeName(width, height) + " to " + sizeName(size.width, size.height),
                        [width, height, size] {
                          static std::shared_ptr<PixelBuffer> source;
                          static cv::Mat target;
                          if (!source || source->width() != width) source = cameraFrame(width, height);
                          cv::resize(matOverPixelBuffer(*source), target, size, 0, 0, cv::INTER_LINEAR);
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
  QImage shown;  // the picture the view holds until the next frame replaces it
  // The first frames fault in the pooled buffers; the measure is the steady state.
  for (int i = 0; i < 4; ++i) shown = renderer.render(source, viewSettings).picture.image;
  const char* viewNames[] = {"fit", "1:1", "rotated 90 fit"};
  const std::string row = sizeName(width, height) + " " + viewNames[view] + ", per frame";
  // Goals: a full-HD frame fitted within 1.2 plain scales (CPU too: nothing else runs); a large
  // camera's within 3 (its exact halvings keep small print that a plain bilinear scale drops);
  // a quarter-turned fit within 3 (the turn is a pass over the scaled picture).
  double goal = 0;
  bool cpuGoal = false;
  if (view == Fit) goal = width == 1920 ? 1.2 : 3, cpuGoal = true;
  if (view == Rotated90Fit) goal = 3;
  const cv::Size fitted = fittedSize(width, height, view == Rotated90Fit);
  const bool scaled = view != OneToOne && (fitted.width < width || fitted.height < height);
  const bench::Cost floor = scaled ? scaleFloor(width, height, fitted) : copyFloor(width, height);
  const std::string floorName = scaled ? "scale " + sizeName(width, height) + " to " + sizeName(fitted.width, fitted.height)
                                       : "copy " + sizeName(width, height);
  bench::runAgainstFloor(state, row, floorName, floor, [&] {
    PreviewFrameResult result = renderer.render(source, viewSettings);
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
// The image library's own bilinear scale (libyuv) of a full-HD frame to the fitted size, against
// the bilinear scale the preview uses (the floor): faster, but its column filter weighs the two
// taps 127/128 in all, so every picture comes out darker. The darkening is noted beside it.
static void BM_LibyuvBilinearFit(benchmark::State& state) {
  cv::setNumThreads(1);
  const auto source = cameraFrame(1920, 1080);
  const cv::Size fitted = fittedSize(1920, 1080, false);
  const cv::Mat from = matOverPixelBuffer(*source);
  cv::Mat to(fitted, CV_8UC4);
  const auto scale = [&](const cv::Mat& in) {
    libyuv::ARGBScale(in.data, static_cast<int>(in.step[0]), in.cols, in.rows, to.data, static_cast<int>(to.step[0]),
                      to.cols, to.rows, libyuv::kFilterBilinear);
  };
  bench::runAgainstFloor(state, "1920x1080 fit, libyuv bilinear", "scale 1920x1080 to " + sizeName(fitted.width, fitted.height),
                         scaleFloor(1920, 1080, fitted), [&] {
                           scale(from);
                           benchmark::ClobberMemory();
                         }, 0, 0);
  // A white frame shows the weights alone; the page shows the difference from the plain scale.
  const cv::Mat white(1080, 1920, CV_8UC4, cv::Scalar::all(255));
  scale(white);
  double darkest = 0, brightest = 0;
  cv::minMaxLoc(to.reshape(1), &darkest, &brightest);
  scale(from);
  cv::Mat plain, difference;
  cv::resize(from, plain, fitted, 0, 0, cv::INTER_LINEAR);
  cv::absdiff(plain, to, difference);
  double least = 0, most = 0;
  cv::minMaxLoc(difference.reshape(1), &least, &most);
  char line[200];
  std::snprintf(line, sizeof line,
                "libyuv bilinear: a white frame comes out %.0f..%.0f (not 255); up to %.0f levels from the plain "
                "bilinear scale: not used",
                darkest, brightest, most);
  bench::addNote("libyuv", line);
}
BENCHMARK(BM_LibyuvBilinearFit)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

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
