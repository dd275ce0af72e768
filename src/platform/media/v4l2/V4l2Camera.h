#pragma once
#include <memory>
#include <string>

#include "platform/media/CaptureDevice.h"
#include "platform/media/ProducerThread.h"

namespace platform::media::v4l2 {

// A V4L2 video-capture node streamed through memory-mapped buffers. A stream's node and buffers
// belong to the stream, which the producer thread holds while it runs: the device's last owner
// may let go of it on that very thread (inside a sample or failure callback), and the producer
// then ends and closes the stream without touching the device again.
class V4l2Camera : public CaptureDevice {
 public:
  V4l2Camera(std::string nodePath, CaptureDeviceIdentity identity,
             std::vector<CaptureDeviceFormatPtr> formats);
  ~V4l2Camera() override;

  const std::string& nodePath() const { return nodePath_; }

  // The decodable formats of an open node, in the driver's order.
  static std::vector<CaptureDeviceFormatPtr> readFormats(int fd);

  struct Stream;

 protected:
  std::optional<CaptureError> openStream(const StreamSettings& settings) override;
  void closeStream() override;

 private:
  void produce(Stream& stream, ProducerThread::StopRequest& stop);

  const std::string nodePath_;
  // Set up and torn down by the configuring thread (under the device's lock).
  std::shared_ptr<Stream> stream_;
  ProducerThread producer_;
};

// The error a stream that failed with errorNumber reports: a node that is gone, or a driver
// that says so, is a disconnected device (what makes the program search again); anything
// else is an unknown failure.
CaptureErrorCode streamFailureCode(int errorNumber, bool nodeStillPresent);

// How long a stream may go without a picture before it counts as stopped: a camera that stays
// plugged in but sends nothing (a transfer error that ended its stream, USB bandwidth lost) is
// recovered as an unplugged one is. Three seconds, or ten frame intervals at a slow rate.
double stalledStreamSeconds(MediaTime frameInterval);

}  // namespace platform::media::v4l2
