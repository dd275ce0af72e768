#pragma once
#include <atomic>
#include <string>
#include <thread>

#include "platform/media/CaptureDevice.h"

namespace platform::media::v4l2 {

// A V4L2 video-capture node streamed through memory-mapped buffers; frames are decoded to
// BGRA on the camera's own thread.
class V4l2Camera : public CaptureDevice {
 public:
  V4l2Camera(std::string nodePath, CaptureDeviceIdentity identity,
             std::vector<CaptureDeviceFormatPtr> formats);
  ~V4l2Camera() override;

  const std::string& nodePath() const { return nodePath_; }

  // The formats of an open node (MJPEG and YUYV at discrete sizes), in the driver's order.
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
  void release();

  const std::string nodePath_;
  int fd_ = -1;
  std::vector<Mapping> mappings_;
  std::atomic<bool> stopping_{false};
  std::thread producer_;
};

}  // namespace platform::media::v4l2
