#pragma once
#include <atomic>
#include <string>
#include <thread>

#include "platform/media/CaptureDevice.h"

namespace platform::media::v4l2 {

// A V4L2 video-capture node streamed through memory-mapped buffers. The stream's fields are
// set up and torn down by the configuring thread (under the device's lock) while the producer
// thread is not running; the producer alone dequeues, decodes and requeues buffers.
class V4l2Camera : public CaptureDevice {
 public:
  V4l2Camera(std::string nodePath, CaptureDeviceIdentity identity,
             std::vector<CaptureDeviceFormatPtr> formats);
  ~V4l2Camera() override;

  const std::string& nodePath() const { return nodePath_; }

  // The decodable formats of an open node, in the driver's order.
  static std::vector<CaptureDeviceFormatPtr> readFormats(int fd);

 protected:
  std::optional<CaptureError> openStream(const StreamSettings& settings) override;
  void closeStream() override;

 private:
  struct Mapping {
    void* start = nullptr;
    std::size_t length = 0;
  };
  void produce(StreamSettings settings, std::size_t bytesPerLine);
  CaptureErrorCode failureCode(int errorNumber) const;
  void release();

  const std::string nodePath_;
  int fd_ = -1;
  std::vector<Mapping> mappings_;
  std::atomic<bool> stopping_{false};
  std::thread producer_;
};

// The error a stream that failed with errorNumber reports: a node that is gone, or a driver
// that says so, is a disconnected device (what makes the program search again); anything
// else is an unknown failure.
CaptureErrorCode streamFailureCode(int errorNumber, bool nodeStillPresent);

}  // namespace platform::media::v4l2
