#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/media/CaptureDevice.h"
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
  void produce(StreamSettings settings);

  const SyntheticPicture::Scene scene_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;  // guarded by mutex_
  std::thread producer_;
};

}  // namespace platform::media::simulated
