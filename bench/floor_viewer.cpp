// The floor of a live camera view: the least a Qt program can do to show a camera. A producer
// thread makes the simulated document camera's frames as the program's simulated camera makes
// them (pooled buffers, only the moving parts drawn again, at the frame rate); the window copies
// each frame out of the camera's buffer, scales it to fit its size (or not at all with --1to1)
// and paints it, nothing else. Its process CPU, measured beside the program's on the same
// screen, is what the program's figures are divided by (bench/measure_live_cpu.sh).
//
// With --pip a second camera, the simulated webcam (1280x720 at the same rate, made the same
// way), is shown as well: a view a quarter of the window's height high in its lower-right
// corner, over the picture, that copies, scales and paints each of its frames the same way.
//
//   floor_viewer [--1to1] [--pip] [--size WxH] [--format WxH] [--fps N] [--seconds N]
//
// With --seconds it quits after that long and prints its own CPU share of a core.
#include <sys/resource.h>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <thread>

#include "platform/media/FourCC.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/simulated/SyntheticFrames.h"

using namespace platform::media;

namespace {

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class FloorView : public QWidget {
 public:
  explicit FloorView(bool oneToOne, QWidget* parent = nullptr) : QWidget(parent), oneToOne_(oneToOne) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
  }

  // Camera thread: the newest frame replaces one not yet shown.
  void offer(std::shared_ptr<PixelBuffer> frame) {
    {
      std::lock_guard lock(mutex_);
      pending_ = std::move(frame);
    }
    QMetaObject::invokeMethod(this, [this] { showNewest(); }, Qt::QueuedConnection);
  }

  // The webcam's view, kept a quarter of this view's height high, 16:9, in its lower-right
  // corner.
  void setCorner(QWidget* corner) {
    corner_ = corner;
    placeCorner();
  }

 protected:
  void resizeEvent(QResizeEvent*) override { placeCorner(); }

  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    const QRect target = pictureRect();
    const QRegion margin = event->region().subtracted(QRegion(target));
    for (const QRect& part : margin) painter.fillRect(part, Qt::black);
    if (picture_.empty()) return;
    const QImage image(picture_.data, picture_.cols, picture_.rows, static_cast<qsizetype>(picture_.step[0]),
                       QImage::Format_RGB32);
    // One plain copy per rectangle: a view over the picture cuts the region into several, and
    // a picture drawn once over such a region goes through the painter's span-by-span path.
    for (const QRect& part : event->region().intersected(target)) {
      painter.setClipRect(part);
      painter.drawImage(part.topLeft(), image, part.translated(-target.topLeft()));
    }
  }

 private:
  void placeCorner() {
    if (!corner_) return;
    const int h = height() / 4, w = h * 16 / 9;
    corner_->setGeometry(width() - w - 40, height() - h - 40, w, h);
  }

  QRect pictureRect() const {
    return QRect((width() - picture_.cols) / 2, (height() - picture_.rows) / 2, picture_.cols, picture_.rows);
  }

  void showNewest() {
    std::shared_ptr<PixelBuffer> frame;
    {
      std::lock_guard lock(mutex_);
      frame = std::move(pending_);
    }
    if (!frame) return;
    copy_.create(frame->height(), frame->width(), CV_8UC4);
    for (int y = 0; y < frame->height(); ++y) std::memcpy(copy_.ptr(y), frame->row(y), copy_.cols * 4u);
    frame.reset();
    const QRect before = pictureRect();
    const double fit = std::min(static_cast<double>(width()) / copy_.cols, static_cast<double>(height()) / copy_.rows);
    if (oneToOne_ || fit >= 1)
      picture_ = copy_;
    else
      cv::resize(copy_, picture_, cv::Size(static_cast<int>(copy_.cols * fit), static_cast<int>(copy_.rows * fit)), 0,
                 0, cv::INTER_LINEAR);
    update(pictureRect() | before);
  }

  const bool oneToOne_;
  std::mutex mutex_;
  std::shared_ptr<PixelBuffer> pending_;  // guarded by mutex_
  cv::Mat copy_, picture_;
  QWidget* corner_ = nullptr;
};

bool sizeArg(const char* text, int& width, int& height) { return std::sscanf(text, "%dx%d", &width, &height) == 2; }

// A simulated camera's frames, made as the program's simulated camera makes them (pooled
// buffers, only the moving parts drawn again, at the frame rate), offered to the view.
void produce(FloorView& view, simulated::SyntheticPicture::Scene scene, int width, int height, double fps,
             const std::atomic<bool>& stopping) {
  simulated::SyntheticFrames frames(scene, width, height);
  const auto start = std::chrono::steady_clock::now();
  auto due = start;
  for (std::int64_t frame = 0; !stopping; ++frame) {
    auto image = frames.next(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), frame);
    view.offer(std::move(image));
    due += std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / fps));
    std::this_thread::sleep_until(due);
  }
}


}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bool oneToOne = false, pip = false;
  int viewW = 0, viewH = 0, formatW = 1920, formatH = 1080;
  double fps = 30, seconds = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool more = i + 1 < argc;
    if (arg == "--1to1") oneToOne = true;
    else if (arg == "--pip") pip = true;
    else if (arg == "--size" && more) sizeArg(argv[++i], viewW, viewH);
    else if (arg == "--format" && more) sizeArg(argv[++i], formatW, formatH);
    else if (arg == "--fps" && more) fps = std::atof(argv[++i]);
    else if (arg == "--seconds" && more) seconds = std::atof(argv[++i]);
    else {
      std::fprintf(stderr, "usage: floor_viewer [--1to1] [--pip] [--size WxH] [--format WxH] [--fps N] [--seconds N]\n");
      return 2;
    }
  }
  // One thread for the image library, as the program sets it.
  cv::setNumThreads(1);
  FloorView view(oneToOne);
  if (viewW > 0 && viewH > 0) {
    view.resize(viewW, viewH);
    view.show();
  } else {
    view.showMaximized();
  }

  std::atomic<bool> stopping{false};
  std::thread camera([&] { produce(view, simulated::SyntheticPicture::Scene::DocumentPage, formatW, formatH, fps, stopping); });
  std::thread pipCamera;
  if (pip) {
    auto* pipView = new FloorView(false, &view);  // owned by its parent
    pipView->show();
    view.setCorner(pipView);
    pipCamera = std::thread(
        [&, pipView] { produce(*pipView, simulated::SyntheticPicture::Scene::ColourBars, 1280, 720, fps, stopping); });
  }

  double cpuStart = 0;
  const auto wallStart = std::chrono::steady_clock::now();
  if (seconds > 0) {
    cpuStart = processCpuSeconds();
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QApplication::quit);
  }
  const int result = app.exec();
  stopping = true;
  camera.join();
  if (pipCamera.joinable()) pipCamera.join();
  if (seconds > 0) {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("floor_viewer: %.1f%% of a core\n", (processCpuSeconds() - cpuStart) / wall * 100);
  }
  return result;
}
