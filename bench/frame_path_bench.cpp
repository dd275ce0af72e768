// One main-camera frame through the preview path (the copy out of the camera's buffer, then the
// render task's turn and scale into the displayed picture), against a plain copy of the same
// frame as the floor. The clip view is 1920 x 1080.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstring>

#include "camera/preview/PreviewController.h"
#include "camera/preview/PreviewRenderer.h"
#include "platform/media/FourCC.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/simulated/SyntheticPicture.h"

using namespace platform::media;

namespace {

enum View { Fit = 0, OneToOne = 1, Rotated90Fit = 2 };

std::shared_ptr<PixelBuffer> cameraFrame(int width, int height) {
  auto frame = PixelBuffer::create(width, height, kPixelFormatBGRA);
  const simulated::SyntheticPicture picture(simulated::SyntheticPicture::Scene::DocumentPage, width, height);
  picture.render(*frame, 0.0, 0);
  return frame;
}

}  // namespace

static void BM_PlainCopy(benchmark::State& state) {
  const auto source = cameraFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto target = PixelBuffer::create(source->width(), source->height(), kPixelFormatBGRA);
  std::memcpy(target->baseAddress(), source->baseAddress(), source->dataSize());  // faulted in
  for (auto _ : state) {
    std::memcpy(target->baseAddress(), source->baseAddress(), source->dataSize());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainCopy)->Args({1920, 1080})->Args({4192, 3104})->Unit(benchmark::kMillisecond);

static void BM_FramePath(benchmark::State& state) {
  const auto source = cameraFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const auto view = static_cast<View>(state.range(2));
  PreviewViewState viewState;
  viewState.clipWidth = 1920;
  viewState.clipHeight = 1080;
  viewState.previewStatus = view == OneToOne ? PreviewStatus_1by1 : PreviewStatus_Fit;
  viewState.rotateIndex = view == Rotated90Fit ? 1 : 0;
  PreviewRenderer renderer;
  std::unique_ptr<PixelBufferPool> pool;
  QImage shown;  // the picture the view holds until the next frame replaces it
  // The first frames fault in the pooled buffers; the measure is the steady state.
  for (int i = 0; i < 4; ++i)
    shown = renderer.render(PreviewController::copyWithPixelBuffer(*source, pool), viewState).picture.image;
  for (auto _ : state) {
    std::shared_ptr<const PixelBuffer> copy = PreviewController::copyWithPixelBuffer(*source, pool);
    PreviewFrameResult result = renderer.render(copy, viewState);
    shown = std::move(result.picture.image);
    benchmark::DoNotOptimize(shown.constBits());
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
    ->Unit(benchmark::kMillisecond);
