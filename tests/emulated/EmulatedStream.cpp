/*
 * Gathers what a capture device delivers so that a test can examine it from its own thread. The
 * callbacks given to the device store samples, their arrival times and a failure under one mutex;
 * the accessors return copies under that same mutex, and the waits poll them while the event loop
 * runs. The free functions pick out the emulated devices and formats and measure pictures and
 * sound.
 */
#include "EmulatedStream.h"

#include <atomic>

#include <opencv2/imgproc.hpp>

#include "EmulatedPage.h"
#include "platform/media/alsa/AlsaDiscovery.h"
#include "platform/media/v4l2/V4l2Discovery.h"
#include "support/EventLoop.h"

using namespace platform::media;

std::optional<CaptureError> EmulatedStream::start() {
  // Both callbacks hold a bare this, so the object must outlive the last of them.
  return device_->startStreaming({[this](std::shared_ptr<SampleBuffer> sample) {
                                    std::lock_guard lock(mutex_);
                                    samples_.push_back(std::move(sample));
                                    // Pushed under the same lock as the sample, so arrivals_[i] is
                                    // the time of samples_[i].
                                    arrivals_.push_back(mediaClockNow());
                                  },
                                  [this](const CaptureError& error) {
                                    std::lock_guard lock(mutex_);
                                    failure_ = error;
                                    failedAt_ = mediaClockNow();
                                  }});
}

std::size_t EmulatedStream::count() const {
  std::lock_guard lock(mutex_);
  return samples_.size();
}

std::shared_ptr<SampleBuffer> EmulatedStream::last() const {
  std::lock_guard lock(mutex_);
  return samples_.empty() ? nullptr : samples_.back();
}

std::vector<std::shared_ptr<SampleBuffer>> EmulatedStream::all() const {
  std::lock_guard lock(mutex_);
  return samples_;
}

std::vector<MediaTime> EmulatedStream::arrivals() const {
  std::lock_guard lock(mutex_);
  return arrivals_;
}

std::optional<CaptureError> EmulatedStream::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

MediaTime EmulatedStream::failedAt() const {
  std::lock_guard lock(mutex_);
  return failedAt_;
}

// n counts from the start of the stream, so waiting for ten more means passing count() + 10.
bool EmulatedStream::waitForSamples(std::size_t n) const { return runEventLoopUntil([&] { return count() >= n; }); }

bool EmulatedStream::waitForFailure() const { return runEventLoopUntil([&] { return failure().has_value(); }); }

CaptureDevicePtr documentCamera() {
  for (const auto& camera : v4l2::discoverCameras())
    if (camera->localizedName() == "Tarvel Glintframe 830") return camera;
  return nullptr;
}

CaptureDevicePtr cameraMicrophone() {
  for (const auto& microphone : alsa::discoverMicrophones())
    if (microphone->uniqueID() == "alsa:hw:CARD=Glintframe,DEV=0") return microphone;
  return nullptr;
}

CaptureDeviceFormatPtr formatOf(const CaptureDevicePtr& camera, std::uint32_t subtype, int width, int height) {
  for (const auto& format : camera->formats())
    if (format->mediaSubtype() == subtype && format->width() == width && format->height() == height) return format;
  return nullptr;
}

bool dropLastOwnerInsideItsCallback(CaptureDevicePtr device) {
  if (!device) return false;
  // The callback holds the one owner; nothing here keeps the device.
  auto held = std::make_shared<CaptureDevicePtr>(std::move(device));
  auto letGo = std::make_shared<std::atomic<bool>>(false);
  if ((*held)->startStreaming({[held, letGo](std::shared_ptr<SampleBuffer>) {
                                 // The exchange lets only the first sample drop the owner; letGo
                                 // is shared because the callback may still run after this
                                 // function has returned.
                                 if (!letGo->exchange(true)) held->reset();
                               },
                               [](const CaptureError&) {}}))
    return false;
  return runEventLoopUntil([&] { return letGo->load(); });
}

bool selectFormat(const CaptureDevicePtr& camera, const CaptureDeviceFormatPtr& format) {
  if (!format || !camera->lockForConfiguration()) return false;
  const bool set = camera->setActiveFormat(format);
  camera->unlockForConfiguration();
  return set;
}

double differenceFromPage(const PixelBuffer& picture) {
  // The Mat wraps the picture's own memory without a copy; the cast is harmless because cvtColor
  // only reads it.
  const cv::Mat bgra(picture.height(), picture.width(), CV_8UC4, const_cast<std::uint8_t*>(picture.baseAddress()),
                     picture.bytesPerRow());
  cv::Mat grey;
  cv::cvtColor(bgra, grey, cv::COLOR_BGRA2GRAY);
  return greyDifferenceFromEmulatedPage(grey);
}

double risesPerSecond(const std::vector<std::int16_t>& sound, std::size_t from) {
  int rises = 0;
  // Counts steps from negative to non-negative over 24000 samples, half a second at 48 kHz, hence
  // the doubling: 500 rises give 1000, and one rise more or less shifts the result by 2. Sound
  // that ends sooner gives a lower figure, so callers first wait for enough.
  for (std::size_t i = from + 1; i < from + 24000 && i < sound.size(); ++i) rises += sound[i - 1] < 0 && sound[i] >= 0;
  return rises * 2.0;
}
