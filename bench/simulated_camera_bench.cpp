// One frame of the simulated document camera, against a plain copy of a frame of the same size.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/media/FourCC.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"
#include "platform/media/simulated/SyntheticPicture.h"

using namespace platform::media;

static void BM_RenderDocumentPage(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const simulated::SyntheticPicture picture(simulated::SyntheticPicture::Scene::DocumentPage, width, height);
  PixelBufferPool pool(width, height, kPixelFormatBGRA);
  // Counts on across iterations, so each render gets a new time and frame number: frame 45 is
  // drawn at 45 / 30.0 = 1.5 s.
  std::int64_t frame = 0;
  for (auto _ : state) {
    // Taken inside the timed loop here and in BM_CopyFrame, so the pool's cost is in both figures.
    auto buffer = pool.take();
    picture.render(*buffer, frame / 30.0, frame);
    ++frame;
    benchmark::DoNotOptimize(buffer->baseAddress());
  }
}
// Keep these sizes equal to BM_CopyFrame's, or the two results can't be compared; at four bytes a
// pixel, 1920x1080 is about 8.3 MB of pixels.
BENCHMARK(BM_RenderDocumentPage)->Args({1920, 1080})->Args({4192, 3104})->Unit(benchmark::kMillisecond);

static void BM_CopyFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  auto source = PixelBuffer::create(width, height, kPixelFormatBGRA);
  std::memset(source->baseAddress(), 0x80, source->dataSize());
  PixelBufferPool pool(width, height, kPixelFormatBGRA);
  for (auto _ : state) {
    auto buffer = pool.take();
    // The length is the source's: the pool must keep the same size and format, or this could write
    // past the buffer.
    std::memcpy(buffer->baseAddress(), source->baseAddress(), source->dataSize());
    benchmark::DoNotOptimize(buffer->baseAddress());
  }
}
BENCHMARK(BM_CopyFrame)->Args({1920, 1080})->Args({4192, 3104})->Unit(benchmark::kMillisecond);
