// An alsa-lib capture PCM that takes in silence at the pace of the monotonic clock, as a sound
// card does at its sample rate. The emulated microphones are `file` PCMs on top of it that put
// a recorded tone (their `infile`) in place of the silence; alsa-lib's own `null` PCM would do,
// but it has no pace: it hands out samples as fast as they are read.
//
// As a card's driver, it reports an overrun when the reader leaves more than the buffer unread
// (what the buffer held is lost), a suspended stream when the machine sleeps, which resumes by
// itself when asked to (as a card whose driver can resume), and a disconnected stream once the
// card's USB device is unplugged; it refuses to open a card that is not there. Its card's state
// comes from the emulated devices' library (EmulatedSoundState.h), looked up by the card's ID.
//
// Its poll descriptor answers as the kernel's does for a capture stream: readable while running
// once a period is in, readable with an error at once after an overrun (which stops the card),
// and never while prepared, when nothing is taken in until the stream is started. alsa-lib's own
// read starts a prepared stream, but a reader that waits for sound before it reads waits for good
// on a stream prepared again after an overrun and never started.
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <dlfcn.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

#include "EmulatedSoundState.h"

namespace {

struct ClockPcm {
  snd_pcm_ioplug_t io{};
  int timer = -1;
  std::int64_t startNanoseconds = 0;
  emulated::SoundCardState* card = nullptr;  // null when the emulated devices are not loaded
};

std::int64_t nowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

ClockPcm& pcmOf(snd_pcm_ioplug_t* io) { return *static_cast<ClockPcm*>(io->private_data); }

// Frames the card has taken in since its start, and of those the ones the reader has not read.
std::int64_t framesTaken(const ClockPcm& pcm) {
  return (nowNanoseconds() - pcm.startNanoseconds) * pcm.io.rate / 1'000'000'000;
}
std::int64_t framesUnread(const ClockPcm& pcm) {
  return framesTaken(pcm) - static_cast<std::int64_t>(pcm.io.appl_ptr);
}

bool unplugged(const ClockPcm& pcm) { return pcm.card && !pcm.card->present; }

// A running stream the machine's sleep caught: suspended, until resumed, where it stood.
bool suspendedNow(snd_pcm_ioplug_t* io) {
  ClockPcm& pcm = pcmOf(io);
  if (io->state == SND_PCM_STATE_RUNNING && pcm.card && pcm.card->suspendRequested.exchange(false)) {
    ++pcm.card->suspends;
    snd_pcm_ioplug_set_state(io, SND_PCM_STATE_SUSPENDED);
  }
  return io->state == SND_PCM_STATE_SUSPENDED;
}

// Rings first after `first`, then every `every` (never again when 0); 0 or the error. Setting it
// forgets the rings not yet read.
int setTimer(const ClockPcm& pcm, std::int64_t firstNanoseconds, std::int64_t everyNanoseconds) {
  const auto span = [](std::int64_t nanoseconds) {
    return timespec{static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
  };
  const itimerspec when{.it_interval = span(everyNanoseconds), .it_value = span(firstNanoseconds)};
  return timerfd_settime(pcm.timer, 0, &when, nullptr) == 0 ? 0 : -errno;
}

// The card takes in nothing: no rings, none left unread.
int stopTimer(const ClockPcm& pcm) { return setTimer(pcm, 0, 0); }

// A running stream whose reader left more than the buffer unread has overrun: the driver stops
// the card there and wakes the reader's poll at once, with an error.
bool overranNow(snd_pcm_ioplug_t* io) {
  ClockPcm& pcm = pcmOf(io);
  if (io->state != SND_PCM_STATE_RUNNING || framesUnread(pcm) <= static_cast<std::int64_t>(io->buffer_size))
    return false;
  if (pcm.card) ++pcm.card->overruns;
  snd_pcm_ioplug_set_state(io, SND_PCM_STATE_XRUN);
  setTimer(pcm, 1, 0);
  return true;
}

int start(snd_pcm_ioplug_t* io) {
  ClockPcm& pcm = pcmOf(io);
  pcm.startNanoseconds = nowNanoseconds();
  if (pcm.card) ++pcm.card->streams;
  // The timer rings once a period, as a card's interrupt does.
  const std::int64_t period = std::int64_t{1'000'000'000} * static_cast<std::int64_t>(io->period_size) / io->rate;
  return setTimer(pcm, period, period);
}

int stop(snd_pcm_ioplug_t* io) { return stopTimer(pcmOf(io)); }

// A stream prepared again (after an overrun too) takes in nothing until it is started.
int prepare(snd_pcm_ioplug_t* io) { return stopTimer(pcmOf(io)); }

// The position in the buffer the clock has reached since the start.
snd_pcm_sframes_t pointer(snd_pcm_ioplug_t* io) {
  ClockPcm& pcm = pcmOf(io);
  const auto where = static_cast<snd_pcm_sframes_t>(io->hw_ptr % io->buffer_size);
  if (suspendedNow(io)) return where;
  if (io->state == SND_PCM_STATE_XRUN) return -EPIPE;
  if (io->state != SND_PCM_STATE_RUNNING) return 0;
  if (unplugged(pcm)) {
    // The stream ends as the driver ends it on a disconnect; the position stays where it was.
    snd_pcm_ioplug_set_state(io, SND_PCM_STATE_DISCONNECTED);
    return where;
  }
  if (overranNow(io)) return -EPIPE;
  return static_cast<snd_pcm_sframes_t>(framesTaken(pcm) % static_cast<std::int64_t>(io->buffer_size));
}

// What the card holds that the reader has not read; as the kernel does, an error once the
// buffer has overrun, the stream is suspended or the card is gone.
int delay(snd_pcm_ioplug_t* io, snd_pcm_sframes_t* frames) {
  ClockPcm& pcm = pcmOf(io);
  if (unplugged(pcm)) {
    snd_pcm_ioplug_set_state(io, SND_PCM_STATE_DISCONNECTED);
    return -ENODEV;
  }
  if (suspendedNow(io)) return -ESTRPIPE;
  if (overranNow(io) || io->state == SND_PCM_STATE_XRUN) return -EPIPE;
  const std::int64_t unread = io->state == SND_PCM_STATE_RUNNING ? framesUnread(pcm) : 0;
  *frames = static_cast<snd_pcm_sframes_t>(std::max<std::int64_t>(unread, 0));
  return 0;
}

snd_pcm_sframes_t transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas, snd_pcm_uframes_t offset,
                           snd_pcm_uframes_t size) {
  ClockPcm& pcm = pcmOf(io);
  // Held as a reader kept off the processor is: the card goes on taking in sound until its
  // buffer (and a period more) is full, and the next look at it finds the overrun.
  if (pcm.card && pcm.card->overrunRequested.exchange(false))
    while (!unplugged(pcm) &&
           framesUnread(pcm) <= static_cast<std::int64_t>(io->buffer_size + 2 * io->period_size))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  snd_pcm_areas_silence(areas, offset, io->channels, size, io->format);
  return static_cast<snd_pcm_sframes_t>(size);
}

int pollRevents(snd_pcm_ioplug_t* io, struct pollfd* fds, unsigned int count, unsigned short* revents) {
  ClockPcm& pcm = pcmOf(io);
  if (unplugged(pcm)) {
    snd_pcm_ioplug_set_state(io, SND_PCM_STATE_DISCONNECTED);
    *revents = POLLERR;
    return 0;
  }
  if (suspendedNow(io)) {
    *revents = POLLERR;
    return 0;
  }
  // After an overrun the descriptor stays readable, so every poll answers at once, until the
  // stream is prepared again.
  if (overranNow(io) || io->state == SND_PCM_STATE_XRUN) {
    *revents = POLLIN | POLLERR;
    return 0;
  }
  std::uint64_t rings = 0;
  if (count == 1 && (fds[0].revents & POLLIN)) {
    const ssize_t read = ::read(pcm.timer, &rings, sizeof rings);
    (void)read;
  }
  *revents = count == 1 ? fds[0].revents : 0;
  return 0;
}

// The card's driver resumes it as it was: a stream that ran runs on, with no start.
int resume(snd_pcm_ioplug_t* io) {
  if (io->state == SND_PCM_STATE_SUSPENDED) snd_pcm_ioplug_set_state(io, SND_PCM_STATE_RUNNING);
  return 0;
}

int close(snd_pcm_ioplug_t* io) {
  ClockPcm* pcm = &pcmOf(io);
  ::close(pcm->timer);
  delete pcm;
  return 0;
}

const snd_pcm_ioplug_callback_t kCallbacks = {
    .start = start,
    .stop = stop,
    .pointer = pointer,
    .transfer = transfer,
    .close = close,
    .prepare = prepare,
    .resume = resume,
    .poll_revents = pollRevents,
    .delay = delay,
};

emulated::SoundCardState* cardState(const std::string& id) {
  const auto lookUp = reinterpret_cast<vz_emulated_sound_card_state_function>(
      dlsym(RTLD_DEFAULT, "vz_emulated_sound_card_state"));
  return lookUp && !id.empty() ? lookUp(id.c_str()) : nullptr;
}

}  // namespace

#pragma GCC visibility push(default)
extern "C" SND_PCM_PLUGIN_DEFINE_FUNC(vzclock) {
  (void)root;
  std::string card;
  for (snd_config_iterator_t i = snd_config_iterator_first(conf), next = snd_config_iterator_next(i);
       i != snd_config_iterator_end(conf); i = next, next = snd_config_iterator_next(i)) {
    snd_config_t* entry = snd_config_iterator_entry(i);
    const char* id = nullptr;
    if (snd_config_get_id(entry, &id) < 0) continue;
    if (std::string_view(id) == "comment" || std::string_view(id) == "type" || std::string_view(id) == "hint") continue;
    const char* value = nullptr;
    if (std::string_view(id) == "card" && snd_config_get_string(entry, &value) >= 0) {
      card = value;
      continue;
    }
    SNDERR("Unknown field %s", id);
    return -EINVAL;
  }
  if (stream != SND_PCM_STREAM_CAPTURE) return -EINVAL;
  emulated::SoundCardState* state = cardState(card);
  if (state && !state->present) return -ENODEV;
  auto* pcm = new ClockPcm;
  pcm->card = state;
  pcm->timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  pcm->io.version = SND_PCM_IOPLUG_VERSION;
  pcm->io.name = "Emulated sound card clock";
  pcm->io.callback = &kCallbacks;
  pcm->io.private_data = pcm;
  pcm->io.poll_fd = pcm->timer;
  pcm->io.poll_events = POLLIN;
  int error = snd_pcm_ioplug_create(&pcm->io, name, stream, mode);
  if (error < 0) {
    ::close(pcm->timer);
    delete pcm;
    return error;
  }
  // What the camera's microphone gives: 48 kHz mono, 16 bits.
  const unsigned int accesses[] = {SND_PCM_ACCESS_RW_INTERLEAVED, SND_PCM_ACCESS_MMAP_INTERLEAVED};
  const unsigned int formats[] = {SND_PCM_FORMAT_S16_LE};
  if ((error = snd_pcm_ioplug_set_param_list(&pcm->io, SND_PCM_IOPLUG_HW_ACCESS, 2, accesses)) < 0 ||
      (error = snd_pcm_ioplug_set_param_list(&pcm->io, SND_PCM_IOPLUG_HW_FORMAT, 1, formats)) < 0 ||
      (error = snd_pcm_ioplug_set_param_minmax(&pcm->io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 1)) < 0 ||
      (error = snd_pcm_ioplug_set_param_minmax(&pcm->io, SND_PCM_IOPLUG_HW_RATE, 48000, 48000)) < 0 ||
      (error = snd_pcm_ioplug_set_param_minmax(&pcm->io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 256, 65536)) < 0 ||
      (error = snd_pcm_ioplug_set_param_minmax(&pcm->io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64)) < 0) {
    snd_pcm_ioplug_delete(&pcm->io);
    return error;
  }
  *pcmp = pcm->io.pcm;
  return 0;
}

extern "C" {
SND_PCM_PLUGIN_SYMBOL(vzclock);
}
#pragma GCC visibility pop
