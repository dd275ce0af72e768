#pragma once
#include <atomic>
#include <string>
#include <thread>

#include "platform/media/CaptureDevice.h"

namespace platform::media::alsa {

// An ALSA capture PCM read as 48 kHz mono signed 16-bit samples (the plug layer converts).
class AlsaMicrophone : public CaptureDevice {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kFramesPerBuffer = 1024;

  AlsaMicrophone(std::string pcmName, CaptureDeviceIdentity identity);
  ~AlsaMicrophone() override;

 protected:
  std::optional<CaptureError> openStream(const StreamSettings& settings) override;
  void closeStream() override;

 private:
  void produce();

  const std::string pcmName_;
  void* pcm_ = nullptr;  // snd_pcm_t, kept out of the header
  unsigned rate_ = kSampleRate;
  std::atomic<bool> stopping_{false};
  std::thread producer_;
};

}  // namespace platform::media::alsa
