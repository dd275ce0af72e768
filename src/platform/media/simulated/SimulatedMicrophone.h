#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/media/CaptureDevice.h"

namespace platform::media::simulated {

// A microphone that hears a steady tone: 48 kHz mono, 1024 frames per buffer, stamped on the
// media clock as they would have been captured.
class SimulatedMicrophone : public CaptureDevice {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kFramesPerBuffer = 1024;
  static constexpr double kToneHz = 440.0;

  explicit SimulatedMicrophone(CaptureDeviceIdentity identity);
  ~SimulatedMicrophone() override;

 protected:
  std::optional<CaptureError> openStream(const StreamSettings& settings) override;
  void closeStream() override;

 private:
  void produce();

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;  // guarded by mutex_
  std::thread producer_;
};

}  // namespace platform::media::simulated
