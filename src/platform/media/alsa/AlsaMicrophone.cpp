#include "platform/media/alsa/AlsaMicrophone.h"

#include <alsa/asoundlib.h>

#include <cerrno>

#include "platform/foundation/Thread.h"

namespace platform::media::alsa {
namespace {
snd_pcm_t* handle(void* pcm) { return static_cast<snd_pcm_t*>(pcm); }
}  // namespace

AlsaMicrophone::AlsaMicrophone(std::string pcmName, CaptureDeviceIdentity identity)
    : CaptureDevice(std::move(identity), {}), pcmName_(std::move(pcmName)) {}

AlsaMicrophone::~AlsaMicrophone() { closeStream(); }

std::optional<CaptureError> AlsaMicrophone::openStream(const StreamSettings&) {
  snd_pcm_t* pcm = nullptr;
  const int opened = snd_pcm_open(&pcm, pcmName_.c_str(), SND_PCM_STREAM_CAPTURE, 0);
  if (opened < 0)
    return CaptureError::make(opened == -ENODEV || opened == -ENOENT
                                  ? CaptureErrorCode::DeviceNotConnected
                                  : CaptureErrorCode::DeviceInUseByAnotherApplication);
  snd_pcm_hw_params_t* parameters = nullptr;
  snd_pcm_hw_params_alloca(&parameters);
  unsigned rate = kSampleRate;
  snd_pcm_uframes_t period = kFramesPerBuffer;
  const bool configured =
      snd_pcm_hw_params_any(pcm, parameters) >= 0 &&
      snd_pcm_hw_params_set_access(pcm, parameters, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
      snd_pcm_hw_params_set_format(pcm, parameters, SND_PCM_FORMAT_S16_LE) >= 0 &&
      snd_pcm_hw_params_set_channels(pcm, parameters, 1) >= 0 &&
      snd_pcm_hw_params_set_rate_near(pcm, parameters, &rate, nullptr) >= 0 &&
      snd_pcm_hw_params_set_period_size_near(pcm, parameters, &period, nullptr) >= 0 &&
      snd_pcm_hw_params(pcm, parameters) >= 0 && snd_pcm_prepare(pcm) >= 0;
  if (!configured) {
    snd_pcm_close(pcm);
    return CaptureError::make(CaptureErrorCode::Unknown);
  }
  pcm_ = pcm;
  rate_ = rate;
  stopping_ = false;
  producer_ = std::thread([this] { produce(); });
  return std::nullopt;
}

void AlsaMicrophone::produce() {
  platform::setCurrentThreadName("AlsaMicrophone");
  snd_pcm_t* pcm = handle(pcm_);
  const AudioFormat format{static_cast<int>(rate_), 1};
  snd_pcm_start(pcm);
  while (!stopping_) {
    // Waiting in short steps keeps the stop request answered promptly.
    const int ready = snd_pcm_wait(pcm, 100);
    if (ready == 0) continue;
    std::vector<std::int16_t> samples(kFramesPerBuffer);
    const snd_pcm_sframes_t read = snd_pcm_readi(pcm, samples.data(), kFramesPerBuffer);
    if (read == 0 || read == -EAGAIN) continue;  // nothing heard: no sample to hand on
    if (read == -EPIPE || read == -ESTRPIPE) {  // overrun or suspend: start over
      snd_pcm_prepare(pcm);
      snd_pcm_start(pcm);
      continue;
    }
    if (read < 0) {
      streamFailed(CaptureError::make(read == -ENODEV ? CaptureErrorCode::DeviceWasDisconnected
                                                      : CaptureErrorCode::Unknown));
      return;
    }
    samples.resize(static_cast<std::size_t>(read));
    // The first sample was heard the buffered time plus this read's length ago.
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(pcm, &delay) < 0) delay = 0;
    const std::int64_t age = (static_cast<std::int64_t>(delay) + read) * 1'000'000'000LL / rate_;
    const MediaTime stamp = mediaClockTime(mediaClockNow().value - age);
    emitSample(SampleBuffer::makeAudio(format, std::move(samples), stamp));
  }
}

void AlsaMicrophone::closeStream() {
  stopping_ = true;
  if (producer_.joinable()) producer_.join();
  if (pcm_) {
    snd_pcm_drop(handle(pcm_));
    snd_pcm_close(handle(pcm_));
    pcm_ = nullptr;
  }
}

}  // namespace platform::media::alsa
