// The camera backend's decode step for one frame (header check and decode of an MJPEG frame
// into a pooled BGRA buffer, or the conversion of a YUYV frame), each printed next to the
// library's own call on the same frame in the same run: TurboJPEG decoding straight to BGRX,
// libyuv converting YUYV to ARGB. At the end every step is printed as a ratio to its floor.
#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <turbojpeg.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/media/FourCC.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"
#include "platform/media/simulated/SyntheticPicture.h"
#include "platform/media/v4l2/FrameConversion.h"

using namespace platform::media;

namespace {

// Both the MJPEG and the YUYV frame are made from this picture, so at a given size the two formats
// carry the same page. Rows follow the buffer's own bytesPerRow(), which callers pass on instead
// of assuming width * 4.
std::shared_ptr<PixelBuffer> page(int width, int height) {
  auto picture = PixelBuffer::create(width, height, kPixelFormatBGRA);
  const simulated::SyntheticPicture scene(simulated::SyntheticPicture::Scene::DocumentPage, width, height);
  scene.render(*picture, 1.0, 30);
  return picture;
}

// The page as a camera sends it in an MJPEG stream: 4:2:2 chroma, quality 85.
std::vector<std::uint8_t> mjpegFrame(int width, int height) {
  const auto picture = page(width, height);
  tjhandle encoder = tjInitCompress();
  // With a null pointer and a zero size TurboJPEG allocates the output itself, so the buffer
  // belongs to the library and has to go back through tjFree.
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  tjCompress2(encoder, picture->baseAddress(), width, static_cast<int>(picture->bytesPerRow()), height,
              TJPF_BGRA, &bytes, &size, TJSAMP_422, 85, 0);
  // The bytes are copied out before tjFree, so the returned vector owns its data.
  std::vector<std::uint8_t> frame(bytes, bytes + size);
  tjFree(bytes);
  tjDestroy(encoder);
  return frame;
}

// YUYV stores two pixels in four bytes, and the rows are packed without padding: at 1920 x 1080 a
// row is 3840 bytes and the frame 4,147,200 bytes. BM_BackendYuyv passes the same width * 2 as the
// row pitch.
std::vector<std::uint8_t> yuyvFrame(int width, int height) {
  const auto picture = page(width, height);
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * 2 * static_cast<std::size_t>(height));
  libyuv::ARGBToYUY2(picture->baseAddress(), static_cast<int>(picture->bytesPerRow()), frame.data(), width * 2,
                     width, height);
  return frame;
}

int widthOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }
int heightOf(const benchmark::State& state) { return static_cast<int>(state.range(1)); }

}  // namespace

static void BM_TurboJpegDecode(benchmark::State& state) {
  const int width = widthOf(state), height = heightOf(state);
  const auto frame = mjpegFrame(width, height);
  // One target and one decoder handle serve every iteration, so neither allocation nor set-up is
  // in the measured time.
  auto target = PixelBuffer::create(width, height, kPixelFormatBGRA);
  tjhandle decoder = tjInitDecompress();
  for (auto _ : state) {
    if (tjDecompress2(decoder, frame.data(), frame.size(), target->baseAddress(), width,
                      static_cast<int>(target->bytesPerRow()), height, TJPF_BGRX, 0) != 0)
      state.SkipWithError("TurboJPEG refused the frame");
    benchmark::DoNotOptimize(target->baseAddress());
  }
  tjDestroy(decoder);
}

static void BM_BackendMjpeg(benchmark::State& state) {
  const int width = widthOf(state), height = heightOf(state);
  const auto frame = mjpegFrame(width, height);
  PixelBufferPool pool(width, height, kPixelFormatBGRA);
  FrameDecoder decoder;
  for (auto _ : state) {
    // Taking the buffer is timed as part of the backend's step, unlike in the floor, which writes
    // to one fixed target. The picture is released at the end of each iteration, before the next
    // take().
    auto picture = pool.take();
    // The 0 stands where the YUYV run gives its row pitch; compressed data has no fixed bytes per
    // row.
    if (decoder.decode(kMediaSubtypeMJPEG, frame.data(), frame.size(), 0, *picture) != FrameDecodeResult::Decoded)
      state.SkipWithError("the backend refused the frame");
    benchmark::DoNotOptimize(picture->baseAddress());
  }
}

static void BM_LibyuvYuyvToArgb(benchmark::State& state) {
  const int width = widthOf(state), height = heightOf(state);
  const auto frame = yuyvFrame(width, height);
  auto target = PixelBuffer::create(width, height, kPixelFormatBGRA);
  for (auto _ : state) {
    // libyuv names ARGB by the little-endian word, so the bytes in memory run B, G, R, A and match
    // the BGRA target.
    libyuv::YUY2ToARGB(frame.data(), width * 2, target->baseAddress(), static_cast<int>(target->bytesPerRow()),
                       width, height);
    benchmark::DoNotOptimize(target->baseAddress());
  }
}

static void BM_BackendYuyv(benchmark::State& state) {
  const int width = widthOf(state), height = heightOf(state);
  const auto frame = yuyvFrame(width, height);
  PixelBufferPool pool(width, height, kPixelFormatBGRA);
  FrameDecoder decoder;
  for (auto _ : state) {
    auto picture = pool.take();
    if (decoder.decode(kMediaSubtypeYUYV, frame.data(), frame.size(), static_cast<std::size_t>(width) * 2,
                       *picture) != FrameDecodeResult::Decoded)
      state.SkipWithError("the backend refused the frame");
    benchmark::DoNotOptimize(picture->baseAddress());
  }
}

// Each backend step right after its floor, so the pair runs under the same load.
BENCHMARK(BM_TurboJpegDecode)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
// Arguments and UseRealTime() become part of the reported name, here
// BM_BackendMjpeg/1920/1080/real_time, and main() looks the times up by exactly that text.
BENCHMARK(BM_BackendMjpeg)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TurboJpegDecode)->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackendMjpeg)->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibyuvYuyvToArgb)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackendYuyv)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibyuvYuyvToArgb)->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackendYuyv)->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// Keeps each run's time per frame so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The base class still prints the table. Aggregates and failed runs are then left out of the
    // map, and a repeated run with the same name overwrites the earlier one.
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }

  void printRatio(const char* step, const std::string& backend, const std::string& floor) const {
    const auto b = seconds_.find(backend), f = seconds_.find(floor);
    // A benchmark left out by a filter, or one that failed, has no entry, so its ratio line is
    // dropped without a message. The last test keeps a zero floor out of the division.
    if (b == seconds_.end() || f == seconds_.end() || f->second <= 0) return;
    std::printf("%-22s %.3fx the library's own call\n", step, b->second / f->second);
  }

 private:
  // Keyed by full benchmark name. GetAdjustedRealTime() gives time per iteration in the unit the
  // benchmark was registered with, so these are milliseconds: 100 iterations in 0.5 s are stored
  // as 5. Both sides of a ratio need the same unit for it to cancel.
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  // Initialize() removes the flags it knows from argv, so whatever remains is reported as
  // unrecognized and ends the program with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  // The ratios can be printed only after this call, which fills the reporter's map.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nBackend decode step per frame, as a ratio to the library's call on the same frame:\n");
  for (const char* size : {"1920/1080", "3840/2160"}) {
    // Must match the registered sizes and the UseRealTime() ending; after a mismatch printRatio()
    // finds nothing and prints nothing.
    const std::string suffix = std::string("/") + size + "/real_time";
    reporter.printRatio((std::string("MJPEG ") + size).c_str(), "BM_BackendMjpeg" + suffix,
                        "BM_TurboJpegDecode" + suffix);
    reporter.printRatio((std::string("YUYV ") + size).c_str(), "BM_BackendYuyv" + suffix,
                        "BM_LibyuvYuyvToArgb" + suffix);
  }
  benchmark::Shutdown();
  return 0;
}
