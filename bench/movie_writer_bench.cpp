// The movie writer's costs, each as a ratio to a floor measured in the same run:
// - Pictures a second the writer sustains, next to the ffmpeg program encoding the same raw
//   pictures with the same settings (libx264, same preset, bit rate, key-frame interval, no
//   B-frames, 4:2:0 by the same scaler). Wall time is what both are timed by: it covers every
//   thread the writer and the encoder use; CPU time of all threads (the child process's for
//   ffmpeg) is shown beside it.
// - The ffmpeg program fed through a pipe, next to the same command reading the pictures from a
//   file: the pipe must not be what holds the comparison back.
// - The fragmented movie the writer makes, next to the plain movie of the same pictures written
//   the same way: CPU of every thread of the process and bytes on disk.
// - The movie synced to the disk fragment by fragment, next to the same run left to the system's
//   writeback: pictures handed over at the camera's pace (30 a second), CPU of every thread of the
//   process, and the longest stall of the writer's queue, the longest a picture due waited for
//   the writer to take it (a recorder drops what waits). The movie goes to the folder in
//   MOVIE_BENCH_DIR, else the current one: a disk, as a recording's Temp folder is, since a
//   sync on a memory file system (tmpfs) costs nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/DiskSync.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/FourCC.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/ffmpeg/FfmpegAssetWriter.h"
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

double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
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

struct Run {
  double wall = 0, cpu = 0;  // seconds
  std::uintmax_t bytes = 0;  // of the movie
};

// The writer on `count` pictures at 30 a second of movie time.
Run runWriter(const std::vector<std::shared_ptr<PixelBuffer>>& frames, int count,
              ffmpeg::MovieLayout layout = ffmpeg::MovieLayout::Fragmented) {
  const int w = frames[0]->width(), h = frames[0]->height();
  const std::string path = scratch("writer.mp4");
  std::filesystem::remove(path);
  const double cpu0 = cpuSeconds(RUSAGE_SELF);
  const auto t0 = std::chrono::steady_clock::now();
  auto writer = ffmpeg::makeFfmpegAssetWriter(path, AssetFileType::MPEG4, layout);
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
  Run run{secondsSince(t0), 0, 0};
  writer.reset();
  run.cpu = cpuSeconds(RUSAGE_SELF) - cpu0;
  run.bytes = std::filesystem::file_size(path);
  std::filesystem::remove(path);
  return run;
}

std::string ffmpegCommand(int w, int h, int count, const std::string& input) {
  // A file holds the distinct pictures once; it is read round again for `count` of them.
  const std::string loop = input == "-" ? "" : "-stream_loop -1 ";
  return "ffmpeg -nostdin -v error -y " + loop + "-f rawvideo -pix_fmt bgra -s " + std::to_string(w) + "x" +
         std::to_string(h) + " -r 30 -i " + input + " -frames:v " + std::to_string(count) + " -c:v libx264 -preset " +
         ffmpeg::FfmpegVideoEncoder::kPreset + " -bf 0 -g 30 -b:v " + std::to_string(std::int64_t(w) * h * 6) +
         " -sws_flags bicubic -pix_fmt yuv420p -f mp4 " + scratch("cli.mp4");
}

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The same pictures piped raw into the ffmpeg program. The default pipe of 64 KiB holds a
// hundredth of a picture: the program then waits on this process over a hundred times a
// picture and ran at 0.6 of its speed from a file (whole-picture writes instead of stdio's
// alone gained little). A pipe of a megabyte, written a picture at a time, matches the file.
Run runCommandLineFromPipe(const std::vector<std::shared_ptr<PixelBuffer>>& frames, int count) {
  const int w = frames[0]->width(), h = frames[0]->height();
  const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
  const auto t0 = std::chrono::steady_clock::now();
  FILE* pipe = popen(ffmpegCommand(w, h, count, "-").c_str(), "w");
  if (!pipe) return {};
  const int fd = fileno(pipe);
  fcntl(fd, F_SETPIPE_SZ, 1 << 20);
  for (int i = 0; i < count; ++i) {
    const PixelBuffer& f = *frames[i % frames.size()];
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    if (f.bytesPerRow() == row) {
      if (!writeAll(fd, f.baseAddress(), row * h)) break;
    } else {
      for (int y = 0; y < h; ++y)
        if (!writeAll(fd, f.row(y), row)) break;
    }
  }
  pclose(pipe);
  Run run{secondsSince(t0), cpuSeconds(RUSAGE_CHILDREN) - cpu0, 0};
  std::filesystem::remove(scratch("cli.mp4"));
  return run;
}

// The same command reading the pictures from a file (in the page cache after the first run).
Run runCommandLineFromFile(const std::string& rawFile, int w, int h, int count) {
  const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
  const auto t0 = std::chrono::steady_clock::now();
  const int status = std::system(ffmpegCommand(w, h, count, rawFile).c_str());
  Run run{secondsSince(t0), cpuSeconds(RUSAGE_CHILDREN) - cpu0, 0};
  std::filesystem::remove(scratch("cli.mp4"));
  return status == 0 ? run : Run{};
}

std::string writeRawFile(const std::vector<std::shared_ptr<PixelBuffer>>& frames) {
  const std::string path = scratch("frames.raw");
  std::ofstream out(path, std::ios::binary);
  for (const auto& f : frames)
    for (int y = 0; y < f->height(); ++y) out.write(reinterpret_cast<const char*>(f->row(y)), f->width() * 4);
  return path;
}

void BM_MovieWriterAgainstFfmpegProgram(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int count = static_cast<int>(state.range(2));
  const auto frames = makeFrames(w, h);
  double writerFps = 0, cliFps = 0, writerCpu = 0, cliCpu = 0;
  for (auto _ : state) {
    const Run cli = runCommandLineFromPipe(frames, count);
    const Run writer = runWriter(frames, count);
    state.SetIterationTime(writer.wall);
    writerFps += count / writer.wall;
    cliFps += count / cli.wall;
    writerCpu += writer.cpu / count;
    cliCpu += cli.cpu / count;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["writer_fps"] = writerFps / n;
  state.counters["ffmpeg_fps"] = cliFps / n;
  state.counters["writer_vs_ffmpeg"] = writerFps / cliFps;
  state.counters["writer_cpu_ms_per_frame"] = writerCpu / n * 1000;
  state.counters["ffmpeg_cpu_ms_per_frame"] = cliCpu / n * 1000;
}

void BM_FfmpegProgramFedByPipeAgainstFile(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int count = static_cast<int>(state.range(2));
  const auto frames = makeFrames(w, h);
  const std::string raw = writeRawFile(frames);
  runCommandLineFromFile(raw, w, h, kDistinctFrames);  // into the page cache
  double pipeFps = 0, fileFps = 0;
  for (auto _ : state) {
    const Run file = runCommandLineFromFile(raw, w, h, count);
    const Run pipe = runCommandLineFromPipe(frames, count);
    state.SetIterationTime(pipe.wall);
    pipeFps += count / pipe.wall;
    fileFps += count / file.wall;
  }
  std::filesystem::remove(raw);
  const double n = static_cast<double>(state.iterations());
  state.counters["pipe_fps"] = pipeFps / n;
  state.counters["file_fps"] = fileFps / n;
  state.counters["pipe_vs_file"] = pipeFps / fileFps;
}

void BM_FragmentedMovieAgainstPlain(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int count = static_cast<int>(state.range(2));
  const auto frames = makeFrames(w, h);
  double fragmentedCpu = 0, plainCpu = 0, fragmentedBytes = 0, plainBytes = 0;
  for (auto _ : state) {
    const Run plain = runWriter(frames, count, ffmpeg::MovieLayout::Plain);
    const Run fragmented = runWriter(frames, count, ffmpeg::MovieLayout::Fragmented);
    state.SetIterationTime(fragmented.wall);
    fragmentedCpu += fragmented.cpu;
    plainCpu += plain.cpu;
    fragmentedBytes += static_cast<double>(fragmented.bytes);
    plainBytes += static_cast<double>(plain.bytes);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["fragmented_cpu_ms_per_frame"] = fragmentedCpu / n / count * 1000;
  state.counters["plain_cpu_ms_per_frame"] = plainCpu / n / count * 1000;
  state.counters["fragmented_vs_plain_cpu"] = fragmentedCpu / plainCpu;
  state.counters["fragmented_vs_plain_bytes"] = fragmentedBytes / plainBytes;
}

struct PacedRun {
  double cpu = 0;           // seconds, every thread of the process
  double longestStall = 0;  // seconds a picture due waited for the writer at most
  int late = 0;             // pictures that waited longer than a frame interval
  int syncs = 0;            // syncs of the movie's file and folder
};

// The writer fed as a camera feeds it: a picture every 1/30 s of wall time, each waiting, when
// the writer cannot take it yet, until it can.
PacedRun runPacedWriter(const std::vector<std::shared_ptr<PixelBuffer>>& frames, int count, ffmpeg::DiskSync sync) {
  const int w = frames[0]->width(), h = frames[0]->height();
  const char* dir = std::getenv("MOVIE_BENCH_DIR");
  const std::string path = (std::filesystem::path(dir ? dir : ".") / "movie-writer-bench-paced.mp4").string();
  std::filesystem::remove(path);
  std::atomic<int> syncs{0};
  platform::watchDiskSyncs([&](const std::string&) { ++syncs; });
  PacedRun run;
  const double cpu0 = cpuSeconds(RUSAGE_SELF);
  auto writer = ffmpeg::makeFfmpegAssetWriter(path, AssetFileType::MPEG4, ffmpeg::MovieLayout::Fragmented, sync);
  auto input = writer->makeVideoInput({w, h, std::int64_t(w) * h * 6, 30, 1, 1});
  writer->addInput(input);
  writer->startWriting();
  writer->startSessionAtSourceTime(MediaTime::make(0, 30));
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    const auto due = t0 + std::chrono::microseconds(static_cast<std::int64_t>(i * 1e6 / 30));
    std::this_thread::sleep_until(due);
    while (!input->isReadyForMoreMediaData()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double stall = std::chrono::duration<double>(std::chrono::steady_clock::now() - due).count();
    run.longestStall = std::max(run.longestStall, stall);
    if (stall > 1.0 / 30) ++run.late;
    input->appendSampleBuffer(SampleBuffer::makeVideo(frames[i % frames.size()],
                                                      {MediaTime::make(1, 30), MediaTime::make(i, 30), {}}));
  }
  std::promise<void> done;
  writer->finishWriting([&] { done.set_value(); });
  done.get_future().wait();
  writer.reset();
  run.cpu = cpuSeconds(RUSAGE_SELF) - cpu0;
  platform::watchDiskSyncs({});
  run.syncs = syncs;
  std::filesystem::remove(path);
  return run;
}

bool onMemoryFileSystem() {
  const char* dir = std::getenv("MOVIE_BENCH_DIR");
  struct statfs info {};
  return statfs(dir ? dir : ".", &info) == 0 && info.f_type == TMPFS_MAGIC;
}

void BM_SyncedMovieAgainstUnsynced(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int count = static_cast<int>(state.range(2));
  if (onMemoryFileSystem()) state.SkipWithError("MOVIE_BENCH_DIR is on tmpfs, where a sync costs nothing");
  const auto frames = makeFrames(w, h);
  PacedRun synced, unsynced;
  for (auto _ : state) {
    const PacedRun plain = runPacedWriter(frames, count, ffmpeg::DiskSync::None);
    const PacedRun withSync = runPacedWriter(frames, count, ffmpeg::DiskSync::EveryFragment);
    state.SetIterationTime(withSync.cpu);
    synced.cpu += withSync.cpu;
    unsynced.cpu += plain.cpu;
    synced.longestStall = std::max(synced.longestStall, withSync.longestStall);
    unsynced.longestStall = std::max(unsynced.longestStall, plain.longestStall);
    synced.late += withSync.late;
    unsynced.late += plain.late;
    synced.syncs += withSync.syncs;
    unsynced.syncs += plain.syncs;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["synced_cpu_ms_per_frame"] = synced.cpu / n / count * 1000;
  state.counters["unsynced_cpu_ms_per_frame"] = unsynced.cpu / n / count * 1000;
  state.counters["synced_vs_unsynced_cpu"] = synced.cpu / unsynced.cpu;
  state.counters["synced_longest_stall_ms"] = synced.longestStall * 1000;
  state.counters["unsynced_longest_stall_ms"] = unsynced.longestStall * 1000;
  // A stall under a millisecond is the feeding loop's own: the ratio is taken from there.
  state.counters["synced_vs_unsynced_longest_stall"] =
      std::max(synced.longestStall, 1e-3) / std::max(unsynced.longestStall, 1e-3);
  state.counters["synced_late_pictures"] = synced.late / n;
  state.counters["unsynced_late_pictures"] = unsynced.late / n;
  state.counters["synced_syncs_per_run"] = synced.syncs / n;
  state.counters["unsynced_syncs_per_run"] = unsynced.syncs / n;
}

}  // namespace

BENCHMARK(BM_MovieWriterAgainstFfmpegProgram)
    ->Args({1920, 1080, 120})
    ->Args({3840, 2160, 40})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_FfmpegProgramFedByPipeAgainstFile)
    ->Args({1920, 1080, 120})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_FragmentedMovieAgainstPlain)
    ->Args({1920, 1080, 300})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_SyncedMovieAgainstUnsynced)
    ->Args({1920, 1080, 300})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
