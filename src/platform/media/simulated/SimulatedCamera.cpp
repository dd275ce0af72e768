#include "platform/media/simulated/SimulatedCamera.h"

#include <chrono>

#include "platform/foundation/Thread.h"
#include "platform/media/simulated/SyntheticFrames.h"

namespace platform::media::simulated {

SimulatedCamera::SimulatedCamera(CaptureDeviceIdentity identity,
                                 std::vector<CaptureDeviceFormatPtr> formats,
                                 SyntheticPicture::Scene scene, std::function<bool()> isPictureFrozen)
    : CaptureDevice(std::move(identity), std::move(formats)),
      scene_(scene),
      isPictureFrozen_(std::move(isPictureFrozen)) {}

SimulatedCamera::~SimulatedCamera() { closeStream(); }

std::optional<CaptureError> SimulatedCamera::openStream(const StreamSettings& settings) {
  if (!settings.format) return CaptureError::make(CaptureErrorCode::Unknown);
  producer_.start([this, settings](ProducerThread::StopRequest& stop) { produce(settings, stop); });
  return std::nullopt;
}

void SimulatedCamera::closeStream() { producer_.stop(); }

void SimulatedCamera::stall() { stalled_ = true; }

void SimulatedCamera::produce(const StreamSettings& settings, ProducerThread::StopRequest& stop) {
  // emitSample may be the device's last use (its last owner let go inside the callback): only
  // what this thread holds is looked at after it.
  platform::setCurrentThreadName("SimulatedCamera");
  const auto& format = *settings.format;
  SyntheticFrames frames(scene_, format.width(), format.height());
  const auto frameTime = std::chrono::nanoseconds(static_cast<std::int64_t>(
      settings.frameDuration.seconds() * 1e9));
  const MediaTime start = mediaClockNow();
  auto due = std::chrono::steady_clock::now();
  std::shared_ptr<PixelBuffer> image;
  for (std::int64_t frame = 0;; ++frame) {
    if (stalled_) {
      streamFailed(CaptureError::stalledStream());
      return;
    }
    const MediaTime stamp = mediaClockNow();
    // A frozen camera goes on sending at its pace, each time the picture it froze on.
    if (!image || !isPictureFrozen_ || !isPictureFrozen_())
      image = frames.next((stamp.value - start.value) / 1e9, frame);
    if (!image) return;
    emitSample(SampleBuffer::makeVideo(image, {settings.frameDuration, stamp, {}}));

    due += frameTime;
    const auto now = std::chrono::steady_clock::now();
    if (due < now) due = now;  // running late: no burst of frames to catch up
    if (stop.waitUntil(due)) return;
  }
}

}  // namespace platform::media::simulated
