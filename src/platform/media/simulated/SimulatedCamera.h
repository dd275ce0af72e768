#pragma once
#include "platform/media/CaptureDevice.h"
#include "platform/media/ProducerThread.h"
#include "platform/media/simulated/SyntheticPicture.h"

namespace platform::media::simulated {

// A camera that streams a synthetic picture at the active format's size and frame rate.
class SimulatedCamera : public CaptureDevice {
 public:
  SimulatedCamera(CaptureDeviceIdentity identity, std::vector<CaptureDeviceFormatPtr> formats,
                  SyntheticPicture::Scene scene);
  ~SimulatedCamera() override;

 protected:
  std::optional<CaptureError> openStream(const StreamSettings& settings) override;
  void closeStream() override;

 private:
  void produce(const StreamSettings& settings, ProducerThread::StopRequest& stop);

  const SyntheticPicture::Scene scene_;
  ProducerThread producer_;
};

}  // namespace platform::media::simulated
