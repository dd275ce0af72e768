// A 4K JPEG snapshot once its photo is on disk (read the photo, draw 20 annotations at camera
// resolution when the argument is 1, blend, encode, name and write the file, remove the photo), against a bare
// cv::imwrite of the same picture as the floor. All the work runs on the calling thread; the
// process CPU time is measured so that any thread the image library starts counts too.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "annotation/model/ObjType.h"
#include "camera/snapshot/SnapshotOutput.h"
#include "platform/media/FourCC.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/simulated/SyntheticPicture.h"

namespace fs = std::filesystem;
using namespace platform::media;

namespace {

const cv::Size k4K(3840, 2160);

const fs::path& workFolder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("snapshot-bench-" + std::to_string(::getpid()));
    fs::create_directories(f / "out");
    return f;
  }();
  return folder;
}

cv::Mat documentPicture() {
  auto frame = PixelBuffer::create(k4K.width, k4K.height, kPixelFormatBGRA);
  simulated::SyntheticPicture(simulated::SyntheticPicture::Scene::DocumentPage, k4K.width, k4K.height).render(*frame, 0.0, 0);
  const cv::Mat bgra(frame->height(), frame->width(), CV_8UC4, frame->baseAddress(), frame->bytesPerRow());
  cv::Mat bgr;
  cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
  return bgr;
}

// Ten strokes and ten shapes drawn over the picture shown at 1920 x 1080.
std::vector<MyPaintObj> annotations() {
  std::vector<MyPaintObj> objs;
  for (int i = 0; i < 20; ++i) {
    MyPaintObj obj;
    obj.nStreamW = 1920;
    obj.nStreamH = 1080;
    obj.nThickness = 6;
    obj.paintColor = PaintColor{0.9, 0.1, 0.1, 1};
    if (i % 2 == 0) {
      obj.nObjType = ObjType_SmoothPen;
      for (int p = 0; p < 100; ++p) obj.arrayPen.push_back({200 + p * 12, 100 + i * 45 + (p % 7) * 3});
    } else {
      obj.nObjType = ObjType_SquareLine + i % 10;
      obj.fApex1x_cv = 300 + i * 60;
      obj.fApex1y_cv = 200 + i * 30;
      obj.fApex2x_cv = obj.fApex1x_cv + 150;
      obj.fApex2y_cv = obj.fApex1y_cv + 90;
      obj.fApex3x_cv = obj.fApex1x_cv + 150;
      obj.fApex3y_cv = obj.fApex1y_cv + 90;
      obj.fCX_cv = obj.fApex1x_cv + 75;
      obj.fCY_cv = obj.fApex1y_cv + 45;
      obj.fAL = 75;
      obj.fAS = 45;
    }
    objs.push_back(obj);
  }
  return objs;
}

void clearOutput() {
  for (const auto& entry : fs::directory_iterator(workFolder() / "out")) fs::remove(entry.path());
}

void BM_BareImwrite(benchmark::State& state) {
  const cv::Mat picture = documentPicture();
  const std::string path = (workFolder() / "out" / "bare.jpg").string();
  for (auto _ : state) benchmark::DoNotOptimize(cv::imwrite(path, picture, {cv::IMWRITE_JPEG_QUALITY, 75}));
  clearOutput();
}

void BM_Snapshot4KJpeg(benchmark::State& state) {
  const cv::Mat picture = documentPicture();
  std::vector<unsigned char> photo;
  cv::imencode(".jpg", picture, photo, {cv::IMWRITE_JPEG_QUALITY, 95});
  SnapshotJob job;
  job.mainPhotoPath = (workFolder() / "photo.jpg").string();
  job.frame = k4K;
  job.composition.frameH = k4K.height;
  job.withAnnotations = state.range(0) == 1;
  job.paintObjs = annotations();
  job.nSpline_int = 5000;
  job.outputFormat = 0;
  job.quality = 1;
  job.file = {(workFolder() / "out").string(), "Snap", false, CaptureNamedBy::SerialNumber, ".jpg"};
  for (auto _ : state) {
    state.PauseTiming();
    clearOutput();
    cv::imwrite(job.mainPhotoPath, picture, {cv::IMWRITE_JPEG_QUALITY, 95});
    state.ResumeTiming();
    benchmark::DoNotOptimize(writeSnapshot(job));
  }
  clearOutput();
}

// Prints each figure also as a multiple of the floor's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto floor = times_.find("BM_BareImwrite/process_time/real_time");
    if (floor == times_.end() || floor->second <= 0) return;
    for (const auto& [name, time] : times_)
      std::cout << name << ": " << time / floor->second << " x the bare cv::imwrite (CPU time of the process)\n";
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

BENCHMARK(BM_BareImwrite)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot4KJpeg)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove_all(workFolder());
  return 0;
}
