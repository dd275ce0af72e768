#pragma once
#include <atomic>
#include <functional>

#include "platform/media/CaptureDevice.h"
#include "platform/media/ProducerThread.h"
#include "platform/media/simulated/SyntheticPicture.h"

namespace platform::media::simulated {

// A camera that streams a synthetic picture at the active format's size and frame rate.
class SimulatedCamera : public CaptureDevice {
 public:
  // isPictureFrozen: whether the camera's firmware holds its picture still now (asked on the
  // camera's thread before each picture); empty for a camera that cannot.
  SimulatedCamera(CaptureDeviceIdentity identity, std::vector<CaptureDeviceFormatPtr> formats,
                  SyntheticPicture::Scene scene, std::function<bool()> isPictureFrozen = {});
  ~SimulatedCamera() override;

  // The camera stays plugged in but sends no more pictures: its running stream ends as a real
  // camera's stalled stream ends, and so does any later one.
  void stall();

 protected:
  std::optional<CaptureError> openStream(const StreamSettings& settings) override;
  void closeStream() override;

 private:
  void produce(const StreamSettings& settings, ProducerThread::StopRequest& stop);

  const SyntheticPicture::Scene scene_;
  const std::function<bool()> isPictureFrozen_;
  std::atomic<bool> stalled_{false};  // read by the producer before each picture
  ProducerThread producer_;
};

}  // namespace platform::media::simulated
