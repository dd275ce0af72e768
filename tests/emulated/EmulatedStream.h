#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/CaptureDevice.h"

// The samples and failure of one stream of a real backend on the emulated devices, as the
// device's thread hands them over, each with the moment it arrived on the media clock (the
// program's own, which stamps the samples).
class EmulatedStream {
 public:
  explicit EmulatedStream(const platform::media::CaptureDevicePtr& device) : device_(device) {}
  ~EmulatedStream() { device_->stopStreaming(); }

  std::optional<platform::media::CaptureError> start();
  std::size_t count() const;
  std::shared_ptr<platform::media::SampleBuffer> last() const;
  std::vector<std::shared_ptr<platform::media::SampleBuffer>> all() const;
  std::vector<platform::media::MediaTime> arrivals() const;  // by sample
  std::optional<platform::media::CaptureError> failure() const;
  platform::media::MediaTime failedAt() const;
  bool waitForSamples(std::size_t n) const;
  bool waitForFailure() const;

 private:
  platform::media::CaptureDevicePtr device_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<platform::media::SampleBuffer>> samples_;  // by mutex_
  std::vector<platform::media::MediaTime> arrivals_;                     // by mutex_
  platform::media::MediaTime failedAt_;                                  // by mutex_
  std::optional<platform::media::CaptureError> failure_;                 // by mutex_
};

// Streams the device and, inside its first sample callback (on the device's own thread), lets
// go of the device's last owner; true once that has happened.
bool dropLastOwnerInsideItsCallback(platform::media::CaptureDevicePtr device);

// The emulated machine's document camera and its microphone as discovery lists them (null when
// absent), the camera's format of that kind and size, and a format chosen for its next stream.
platform::media::CaptureDevicePtr documentCamera();
platform::media::CaptureDevicePtr cameraMicrophone();
platform::media::CaptureDeviceFormatPtr formatOf(const platform::media::CaptureDevicePtr& camera,
                                                 std::uint32_t subtype, int width, int height);
bool selectFormat(const platform::media::CaptureDevicePtr& camera, const platform::media::CaptureDeviceFormatPtr& format);

// How far a picture from the camera is from the camera's page.
double differenceFromPage(const platform::media::PixelBuffer& picture);

// The upward zero crossings a second of the sound in these samples holds, counted over the
// half second from `from`: 1000 for the camera's microphone, 440 for the machine's own.
double risesPerSecond(const std::vector<std::int16_t>& sound, std::size_t from);
