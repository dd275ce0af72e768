#pragma once
#include <atomic>

// What an emulated sound card shares with the capture PCM that stands in for its stream
// (EmulatedClockPcm.cpp, a module alsa-lib loads by itself): the PCM finds its card's state by
// the card's ID through vz_emulated_sound_card_state, which the preloaded library exports.
namespace emulated {

struct SoundCardState {
  std::atomic<bool> present{true};            // false once its USB device was unplugged
  std::atomic<bool> overrunRequested{false};  // the next read is held until the buffer overran
  std::atomic<bool> suspendRequested{false};  // the running stream is suspended at the next look
  std::atomic<long> overruns{0};              // overruns reported to a reader
  std::atomic<long> suspends{0};              // suspends reported to a reader
  std::atomic<long> streams{0};               // capture streams started
};

}  // namespace emulated

extern "C" {
// The state of the card with this ID ("Glintframe"), or null when there is no such card.
using vz_emulated_sound_card_state_function = emulated::SoundCardState* (*)(const char* id);
}
