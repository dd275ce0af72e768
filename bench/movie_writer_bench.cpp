// Pictures a second the movie writer sustains, next to the ffmpeg program encoding the same raw
// pictures with the same settings (libx264, same preset, bit rate, key-frame interval, no
// B-frames, 4:2:0 by the same scaler). Each iteration runs both on the same frames; the figure
// is the writer's rate as a ratio of the ffmpeg program's rate, measured in the same run. Wall
// time is what both are timed by: it covers every thread the writer and the encoder use; CPU
// time of all threads (the child process's for ffmpeg) is shown beside it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/AssetWriter.h"
#include "platform/media/FourCC.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/ffmpeg/FfmpegVideoEncoder.h"
#include "platform/media/simulated/SyntheticPicture.h"

using namespace platform::media;

namespace {

constexpr int kDistinctFrames = 8;

double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::vector<std::shared_ptr<PixelBuffer>> makeFrames(int width, int height) {
  const simulated::SyntheticPicture picture(simulated::SyntheticPicture::Scene::DocumentPage, width, height);
  std::vector<std::shared_ptr<PixelBuffer>> frames;
  for (int i = 0; i < kDistinctFrames; ++i) {
    auto buffer = PixelBuffer::create(width, height, kPixelFormatBGRA);
    picture.render(*buffer, i / 30.0, i);
    frames.push_back(std::move(buffer));
  }
  return frames;
}

std::string scratch(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("movie-writer-bench-") + name)).string();
}

// Seconds (wall, CPU) the writer takes for `count` pictures at 30 a second of movie time.
std::pair<double, double> runWriter(const std::vector<std::shared_ptr<PixelBuffer>>& frames, int count) {
  const int w = frames[0]->width(), h = frames[0]->height();
  const std::string path = scratch("writer.mp4");
  std::filesystem::remove(path);
  const double cpu0 = cpuSeconds(RUSAGE_SELF);
  const auto t0 = std::chrono::steady_clock::now();
  auto writer = AssetWriter::create(path, AssetFileType::MPEG4);
  auto input = writer->makeVideoInput({w, h, std::int64_t(w) * h * 6, 30, 1, 1});
  writer->addInput(input);
  writer->startWriting();
  writer->startSessionAtSourceTime(MediaTime::make(0, 30));
  for (int i = 0; i < count; ++i) {
    while (!input->isReadyForMoreMediaData()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    // A wrapper per picture, as the recorder makes one; the pixels are shared, not copied.
    input->appendSampleBuffer(SampleBuffer::makeVideo(frames[i % frames.size()],
                                                      {MediaTime::make(1, 30), MediaTime::make(i, 30), {}}));
  }
  std::promise<void> done;
  writer->finishWriting([&] { done.set_value(); });
  done.get_future().wait();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  writer.reset();
  std::filesystem::remove(path);
  return {wall, cpuSeconds(RUSAGE_SELF) - cpu0};
}

// The same pictures piped raw into the ffmpeg program.
std::pair<double, double> runCommandLine(const std::vector<std::shared_ptr<PixelBuffer>>& frames, int count) {
  const int w = frames[0]->width(), h = frames[0]->height();
  const std::string path = scratch("cli.mp4");
  const std::string command =
      "ffmpeg -v error -y -f rawvideo -pix_fmt bgra -s " + std::to_string(w) + "x" + std::to_string(h) +
      " -r 30 -i - -c:v libx264 -preset " + ffmpeg::FfmpegVideoEncoder::kPreset + " -bf 0 -g 30 -b:v " +
      std::to_string(std::int64_t(w) * h * 6) + " -sws_flags bicubic -pix_fmt yuv420p -f mp4 " + path;
  const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
  const auto t0 = std::chrono::steady_clock::now();
  FILE* pipe = popen(command.c_str(), "w");
  if (!pipe) return {0, 0};
  for (int i = 0; i < count; ++i) {
    const PixelBuffer& f = *frames[i % frames.size()];
    for (int y = 0; y < h; ++y) fwrite(f.row(y), 1, static_cast<std::size_t>(w) * 4, pipe);
  }
  pclose(pipe);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::filesystem::remove(path);
  return {wall, cpuSeconds(RUSAGE_CHILDREN) - cpu0};
}

void BM_MovieWriterAgainstFfmpegProgram(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int count = static_cast<int>(state.range(2));
  const auto frames = makeFrames(w, h);
  double writerFps = 0, cliFps = 0, writerCpu = 0, cliCpu = 0;
  for (auto _ : state) {
    const auto [cliWall, cliCpuTime] = runCommandLine(frames, count);
    const auto [writerWall, writerCpuTime] = runWriter(frames, count);
    state.SetIterationTime(writerWall);
    writerFps += count / writerWall;
    cliFps += count / cliWall;
    writerCpu += writerCpuTime / count;
    cliCpu += cliCpuTime / count;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["writer_fps"] = writerFps / n;
  state.counters["ffmpeg_fps"] = cliFps / n;
  state.counters["writer_vs_ffmpeg"] = writerFps / cliFps;
  state.counters["writer_cpu_ms_per_frame"] = writerCpu / n * 1000;
  state.counters["ffmpeg_cpu_ms_per_frame"] = cliCpu / n * 1000;
}

}  // namespace

BENCHMARK(BM_MovieWriterAgainstFfmpegProgram)
    ->Args({1920, 1080, 120})
    ->Args({3840, 2160, 40})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
