#include "platform/media/simulated/SimulatedCamera.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/foundation/Thread.h"
#include "platform/media/FourCC.h"
#include "platform/media/PixelBufferPool.h"

namespace platform::media::simulated {

SimulatedCamera::SimulatedCamera(CaptureDeviceIdentity identity,
                                 std::vector<CaptureDeviceFormatPtr> formats,
                                 SyntheticPicture::Scene scene)
    : CaptureDevice(std::move(identity), std::move(formats)), scene_(scene) {}

SimulatedCamera::~SimulatedCamera() { closeStream(); }

std::optional<CaptureError> SimulatedCamera::openStream(const StreamSettings& settings) {
  if (!settings.format) return CaptureError::make(CaptureErrorCode::Unknown);
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  producer_ = std::thread([this, settings] { produce(settings); });
  return std::nullopt;
}

void SimulatedCamera::closeStream() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (producer_.joinable()) producer_.join();
}

void SimulatedCamera::produce(StreamSettings settings) {
  platform::setCurrentThreadName("SimulatedCamera");
  const auto& format = *settings.format;
  const SyntheticPicture picture(scene_, format.width(), format.height());
  PixelBufferPool pool(format.width(), format.height(), kPixelFormatBGRA);
  const auto frameTime = std::chrono::nanoseconds(static_cast<std::int64_t>(
      settings.frameDuration.seconds() * 1e9));
  const MediaTime start = mediaClockNow();
  auto due = std::chrono::steady_clock::now();
  // What each pool buffer last showed, so that a buffer coming back needs only its moving parts
  // put back. A buffer is known by the weak reference, not its address: the pool may drop one
  // and make another at the same place.
  struct Drawn {
    std::weak_ptr<PixelBuffer> buffer;
    std::vector<cv::Rect> movingParts;
  };
  std::vector<Drawn> drawn;
  for (std::int64_t frame = 0;; ++frame) {
    auto image = pool.take();
    if (!image) return;
    const MediaTime stamp = mediaClockNow();
    const double seconds = (stamp.value - start.value) / 1e9;
    std::erase_if(drawn, [](const Drawn& d) { return d.buffer.expired(); });
    const auto known =
        std::find_if(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.buffer.lock() == image; });
    if (known != drawn.end())
      known->movingParts = picture.renderOver(*image, known->movingParts, seconds, frame);
    else
      drawn.push_back({image, picture.render(*image, seconds, frame)});
    emitSample(SampleBuffer::makeVideo(std::move(image), {settings.frameDuration, stamp, {}}));

    due += frameTime;
    const auto now = std::chrono::steady_clock::now();
    if (due < now) due = now;  // running late: no burst of frames to catch up
    std::unique_lock lock(mutex_);
    if (wake_.wait_until(lock, due, [this] { return stopping_; })) return;
  }
}

}  // namespace platform::media::simulated
