// The ALSA microphone backend on the emulated machine: the camera's microphone listed beside the
// machine's own sound card, its tone, an overrun, a suspend, and its going away with the camera.
#include <gtest/gtest.h>

#include "EmulatedStream.h"
#include "platform/foundation/Thread.h"
#include "platform/media/alsa/AlsaDiscovery.h"
#include "platform/media/alsa/AlsaMicrophone.h"
#include "support/EmulatedDevices.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/ProcessThreads.h"

using namespace platform::media;

namespace {

const bool g_underEmulation = emulated_devices::runUnderEmulatedDevices();

// The samples of a stream, one after the other.
std::vector<std::int16_t> soundOf(const EmulatedStream& stream) {
  std::vector<std::int16_t> sound;
  for (const auto& sample : stream.all())
    sound.insert(sound.end(), sample->audioSamples().begin(), sample->audioSamples().end());
  return sound;
}

bool waitForSound(const EmulatedStream& stream, std::size_t samples) {
  return runEventLoopUntil([&] { return soundOf(stream).size() >= samples; });
}

}  // namespace

TEST(EmulatedMicrophone, AlsaListsTheMachinesCardFirstAndTheCamerasOnItsUsbDeviceEachWithItsOwnSound) {
  ASSERT_TRUE(g_underEmulation && emulated_devices::loaded());
  const auto camera = documentCamera();
  ASSERT_TRUE(camera);
  const auto microphones = alsa::discoverMicrophones();
  ASSERT_EQ(microphones.size(), 2u);
  // Card 0, the machine's own, on no USB device: named by its card.
  EXPECT_EQ(microphones[0]->uniqueID(), "alsa:hw:CARD=PCH,DEV=0");
  EXPECT_EQ(microphones[0]->localizedName(), "HDA Intel PCH");
  EXPECT_TRUE(microphones[0]->usbDevicePath().empty());
  // Card 1, named after the USB device it sits on, which is the camera's.
  EXPECT_EQ(microphones[1]->uniqueID(), "alsa:hw:CARD=Glintframe,DEV=0");
  EXPECT_EQ(microphones[1]->localizedName(), "Tarvel Glintframe 830");
  EXPECT_FALSE(microphones[1]->usbDevicePath().empty());
  EXPECT_EQ(microphones[1]->usbDevicePath(), camera->usbDevicePath());

  // Each card is heard as itself: 440 Hz from the machine's, 1 kHz from the camera's.
  for (const auto& [microphone, rises] : {std::pair{microphones[0], 440.0}, std::pair{microphones[1], 1000.0}}) {
    SCOPED_TRACE(microphone->uniqueID());
    EmulatedStream stream(microphone);
    ASSERT_FALSE(stream.start());
    ASSERT_TRUE(waitForSound(stream, 48000 / 2));
    EXPECT_EQ(stream.last()->audioFormat().sampleRate, 48000);
    EXPECT_NEAR(risesPerSecond(soundOf(stream), 0), rises, 6);
  }
}

// The reading thread kept off the processor longer than the card's buffer lasts: what the buffer
// held is lost, the stream starts over, and the samples after it are stamped when they were
// heard, leaving the lost time empty (a recording fills it with silence).
TEST(EmulatedMicrophone, AnOverrunIsRecoveredLoggedOnceAndLeavesItsGapInTheTimestamps) {
  ASSERT_TRUE(g_underEmulation);
  const auto microphone = cameraMicrophone();
  ASSERT_TRUE(microphone);
  LogCapture log;
  EmulatedStream stream(microphone);
  ASSERT_FALSE(stream.start());
  ASSERT_TRUE(stream.waitForSamples(4));
  emulated_devices::overrunMicrophone();
  ASSERT_TRUE(runEventLoopUntil([] { return emulated_devices::count(VZ_COUNT_SOUND_OVERRUNS) >= 1; }));
  const std::size_t before = stream.count();
  ASSERT_TRUE(stream.waitForSamples(before + 10));
  EXPECT_FALSE(stream.failure());
  EXPECT_EQ(emulated_devices::count(VZ_COUNT_SOUND_OVERRUNS), 1);

  // The one gap between consecutive samples: at least the card's buffer long (64 periods of
  // 1024 frames), and what the log says was lost.
  const auto samples = stream.all();
  double gap = 0;
  int gaps = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const double end = samples[i - 1]->presentationTimeStamp().seconds() + samples[i - 1]->numSamples() / 48000.0;
    const double missing = samples[i]->presentationTimeStamp().seconds() - end;
    if (missing > 0.05) {
      gap = missing;
      ++gaps;
    }
  }
  EXPECT_EQ(gaps, 1);
  EXPECT_GE(gap, 64 * 1024 / 48000.0);
  int logged = 0;
  for (const auto& line : log.lines())
    if (line.find("<* plughw:CARD=Glintframe,DEV=0: sound overrun, ") == 0) {
      ++logged;
      EXPECT_NEAR(std::stod(line.substr(line.find("overrun, ") + 9)), gap * 1000, 2) << line;
    }
  EXPECT_EQ(logged, 1) << ::testing::PrintToString(log.lines());
}

// The machine slept while the microphone was heard: its card, resumed by itself, runs its stream
// on at once, and the microphone goes on with it.
TEST(EmulatedMicrophone, AStreamItsCardResumedAfterASuspendGoesOn) {
  ASSERT_TRUE(g_underEmulation);
  const auto microphone = cameraMicrophone();
  ASSERT_TRUE(microphone);
  EmulatedStream stream(microphone);
  ASSERT_FALSE(stream.start());
  ASSERT_TRUE(stream.waitForSamples(4));
  emulated_devices::suspendMicrophone();
  ASSERT_TRUE(runEventLoopUntil([] { return emulated_devices::count(VZ_COUNT_SOUND_SUSPENDS) >= 1; }));
  // Half a second heard after it, or the stream's end.
  const std::size_t heard = soundOf(stream).size();
  ASSERT_TRUE(runEventLoopUntil([&] { return soundOf(stream).size() >= heard + 48000 / 2 || stream.failure(); }));
  ASSERT_FALSE(stream.failure()) << stream.failure()->localizedDescription;
  EXPECT_EQ(emulated_devices::count(VZ_COUNT_SOUND_SUSPENDS), 1);
  EXPECT_NEAR(risesPerSecond(soundOf(stream), heard), 1000, 6);
}

// The camera's microphone is a function of the camera's USB device: it goes with the camera.
TEST(EmulatedMicrophone, AnUnplugEndsItsStreamAsDisconnectedAndTheReplugBringsItBack) {
  ASSERT_TRUE(g_underEmulation);
  const auto microphone = cameraMicrophone();
  ASSERT_TRUE(microphone);
  {
    EmulatedStream stream(microphone);
    ASSERT_FALSE(stream.start());
    ASSERT_TRUE(stream.waitForSamples(2));
    emulated_devices::unplug();
    ASSERT_TRUE(stream.waitForFailure());
    EXPECT_EQ(stream.failure()->code, CaptureErrorCode::DeviceWasDisconnected);
  }
  EXPECT_FALSE(microphone->isConnected());
  const auto left = alsa::discoverMicrophones();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->uniqueID(), "alsa:hw:CARD=PCH,DEV=0");

  emulated_devices::replug();
  const auto again = cameraMicrophone();
  ASSERT_TRUE(again);
  EXPECT_NE(again, microphone);
  EmulatedStream stream(again);
  ASSERT_FALSE(stream.start());
  ASSERT_TRUE(waitForSound(stream, 48000 / 2));
  EXPECT_NEAR(risesPerSecond(soundOf(stream), 0), 1000, 6);
}

// The microphone's last owner can let go of it inside a sample callback, on its own thread.
TEST(EmulatedMicrophone, TheLastOwnerLettingGoOnTheMicrophonesOwnThreadEndsItsStream) {
  ASSERT_TRUE(g_underEmulation);
  ASSERT_TRUE(dropLastOwnerInsideItsCallback(cameraMicrophone()));
  EXPECT_TRUE(runEventLoopUntil([] { return threadsNamed("AlsaMicrophone") == 0; }));
  // The card can be opened and heard again.
  EmulatedStream stream(cameraMicrophone());
  ASSERT_FALSE(stream.start());
  EXPECT_TRUE(waitForSound(stream, 4096));
}

// The end's bounded wait counts every thread the program started: the microphone's producer runs
// until its stream stops, and the wait cannot end before.
TEST(EmulatedMicrophone, ItsProducerIsCountedByTheEndsBoundedWait) {
  ASSERT_TRUE(g_underEmulation);
  ASSERT_TRUE(platform::Thread::joinAllWithin(std::chrono::seconds(60)));
  {
    EmulatedStream stream(cameraMicrophone());
    ASSERT_FALSE(stream.start());
    EXPECT_FALSE(platform::Thread::joinAllWithin(std::chrono::seconds(0)));
  }
  EXPECT_TRUE(platform::Thread::joinAllWithin(std::chrono::seconds(60)));
}
