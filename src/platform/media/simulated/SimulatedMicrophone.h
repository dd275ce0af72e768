#pragma once
#include <mutex>

#include "platform/media/CaptureDevice.h"
#include "platform/media/ProducerThread.h"

namespace platform::media::simulated {

// A microphone that hears a steady tone (SimulatedMicrophoneSignal), each buffer delivered once
// its last sample has been heard.
class SimulatedMicrophone : public CaptureDevice {
 public:
  explicit SimulatedMicrophone(CaptureDeviceIdentity identity);
  ~SimulatedMicrophone() override;

  // How many parts per million the microphone's clock runs fast (positive) or slow, from the
  // next start of its stream on. 0 at first.
  void setClockSkew(double partsPerMillion);

 protected:
  std::optional<CaptureError> openStream(const StreamSettings& settings) override;
  void closeStream() override;

 private:
  void produce(double clockSkew, ProducerThread::StopRequest& stop);

  std::mutex mutex_;
  double clockSkew_ = 0;  // guarded by mutex_
  ProducerThread producer_;
};

}  // namespace platform::media::simulated
