#include "platform/media/alsa/AlsaMicrophone.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>

#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/Thread.h"

namespace platform::media::alsa {

struct AlsaMicrophone::Stream {
  std::string pcmName;
  snd_pcm_t* pcm = nullptr;
  unsigned rate = kSampleRate;

  ~Stream() {
    if (!pcm) return;
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
  }

  CaptureError failure(int error) const {
    const std::string card = cardOfPcmName(pcmName);
    const bool present = card.empty() || snd_card_get_index(card.c_str()) >= 0;
    return CaptureError::make(microphoneFailureCode(error, present));
  }
};

CaptureErrorCode microphoneFailureCode(int error, bool cardStillPresent) {
  if (error == -ENODEV || !cardStillPresent) return CaptureErrorCode::DeviceWasDisconnected;
  return CaptureErrorCode::Unknown;
}

std::string cardOfPcmName(const std::string& pcmName) {
  const auto at = pcmName.find("CARD=");
  if (at == std::string::npos) return {};
  const auto from = at + 5;
  return pcmName.substr(from, pcmName.find(',', from) - from);
}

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
  auto stream = std::make_shared<Stream>();
  stream->pcmName = pcmName_;
  stream->pcm = pcm;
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
  if (!configured) return CaptureError::make(CaptureErrorCode::Unknown);
  stream->rate = rate;
  stream_ = stream;
  producer_.start([this, stream](ProducerThread::StopRequest& stop) { produce(*stream, stop); });
  return std::nullopt;
}

void AlsaMicrophone::produce(Stream& stream, ProducerThread::StopRequest& stop) {
  // Every use of the device itself (emitSample, streamFailed) may be its last: only `stream` and
  // `stop` are looked at after it.
  platform::setCurrentThreadName("AlsaMicrophone");
  snd_pcm_t* pcm = stream.pcm;
  const AudioFormat format{static_cast<int>(stream.rate), 1};
  snd_pcm_start(pcm);
  // Where the sound heard so far ends, and whether an overrun has lost what followed.
  std::int64_t heardUntil = -1;
  bool overran = false;
  while (!stop.requested()) {
    // Waiting in short steps keeps the stop request answered promptly.
    const int ready = snd_pcm_wait(pcm, 100);
    if (ready == 0) continue;
    std::vector<std::int16_t> samples(kFramesPerBuffer);
    const snd_pcm_sframes_t read = snd_pcm_readi(pcm, samples.data(), kFramesPerBuffer);
    if (read == 0 || read == -EAGAIN) continue;  // nothing heard: no sample to hand on
    if (read == -EPIPE || read == -ESTRPIPE) {
      // Overrun (the card's buffer filled while nobody read: what it held is lost) or a suspend:
      // the stream starts over, and the time lost is left out of the sound. A card that resumes
      // by itself is running again already (starting it then fails); one prepared anew waits to
      // be started.
      if (snd_pcm_recover(pcm, static_cast<int>(read), 1) < 0 ||
          (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED && snd_pcm_start(pcm) < 0)) {
        streamFailed(stream.failure(static_cast<int>(read)));
        return;
      }
      overran = true;
      continue;
    }
    if (read < 0) {
      streamFailed(stream.failure(static_cast<int>(read)));
      return;
    }
    samples.resize(static_cast<std::size_t>(read));
    // The first sample was heard the buffered time plus this read's length ago. When the card
    // cannot say what it holds (it overran since this read: the thread was kept off the
    // processor right after it), the samples read follow the last ones without a gap.
    snd_pcm_sframes_t delay = 0;
    MediaTime stamp;
    if (snd_pcm_delay(pcm, &delay) >= 0 || heardUntil < 0) {
      const std::int64_t age = (std::max<std::int64_t>(delay, 0) + read) * 1'000'000'000LL / stream.rate;
      stamp = mediaClockTime(mediaClockNow().value - age);
    } else {
      stamp = mediaClockTime(heardUntil);
    }
    // Stamped by when they were heard, the samples after the gap leave it empty; a recording
    // fills it with silence, so that the sound after it stays with its picture.
    if (overran && heardUntil >= 0)
      platform::systemLog(platform::format("<* %s: sound overrun, %.0f ms lost and left silent *>",
                                           stream.pcmName.c_str(), (stamp.value - heardUntil) / 1e6));
    overran = false;
    heardUntil = stamp.value + read * 1'000'000'000LL / stream.rate;
    emitSample(SampleBuffer::makeAudio(format, std::move(samples), stamp));
  }
}

void AlsaMicrophone::closeStream() {
  producer_.stop();
  stream_.reset();
}

}  // namespace platform::media::alsa
