#pragma once
#include <memory>
#include <string>

#include "platform/media/CaptureDevice.h"
#include "platform/media/ProducerThread.h"

namespace platform::media::alsa {

// An ALSA capture PCM read as 48 kHz mono signed 16-bit samples (the plug layer converts). A
// stream's PCM belongs to the stream, which the producer thread holds while it runs, so the
// device's last owner may let go of it inside a sample or failure callback.
class AlsaMicrophone : public CaptureDevice {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kFramesPerBuffer = 1024;

  AlsaMicrophone(std::string pcmName, CaptureDeviceIdentity identity);
  ~AlsaMicrophone() override;

  struct Stream;

 protected:
  std::optional<CaptureError> openStream(const StreamSettings& settings) override;
  void closeStream() override;

 private:
  void produce(Stream& stream, ProducerThread::StopRequest& stop);

  const std::string pcmName_;
  std::shared_ptr<Stream> stream_;  // set up and torn down under the device's lock
  ProducerThread producer_;
};

// The error a capture stream whose read failed with `error` (negative, as alsa-lib gives it)
// reports: ENODEV, or any failure once the sound card is gone, is a disconnected microphone.
CaptureErrorCode microphoneFailureCode(int error, bool cardStillPresent);

// The card a "plughw:CARD=<id>,DEV=<n>" PCM name opens; empty for other names.
std::string cardOfPcmName(const std::string& pcmName);

}  // namespace platform::media::alsa
