// The whole program on the emulated machine, its real device backends in use: the live picture,
// a format change, an unplug and a re-plug, a camera that sends nothing and one that stops
// sending, the microphone's tone and an overrun of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <opencv2/imgproc.hpp>

#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/FindDevicesViewController.h"
#include "camera/devices/MyAudio.h"
#include "camera/devices/MyVideo.h"
#include "camera/devices/MyVideoFormat.h"
#include "camera/preview/PreviewCanvasView.h"
#include "camera/recording/MovieRecorder.h"
#include "platform/ui/Alert.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/FourCC.h"
#include "state/GlobalVar.h"
#include "EmulatedPage.h"
#include "EmulatedStream.h"
#include "support/EmulatedDevices.h"
#include "support/EventLoop.h"
#include "support/MovieProbe.h"
#include "support/ProgramStart.h"
#include "support/RecordingSound.h"
#include "workspace/bottombar/BottomBarController.h"
#include "workspace/layout/LayoutController.h"

namespace {

const bool g_underEmulation = emulated_devices::runUnderEmulatedDevices();

// The program runs once per process; CTest runs every test in a process of its own.
bool g_programStarted = false;

// How far a shown picture is from the camera's page.
double differenceFromPage(const QImage& shown) {
  const QImage grey = shown.convertToFormat(QImage::Format_Grayscale8);
  return greyDifferenceFromEmulatedPage(cv::Mat(grey.height(), grey.width(), CV_8UC1,
                                                const_cast<uchar*>(grey.constBits()),
                                                static_cast<std::size_t>(grey.bytesPerLine())));
}

FindDevicesViewController* searchWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<FindDevicesViewController*>(widget); window && window->isVisible()) return window;
  return nullptr;
}

// Where the sound first rises above silence in these samples; their end when it never does.
std::size_t firstSoundIn(const std::vector<std::int16_t>& sound) {
  const auto loud = std::find_if(sound.begin(), sound.end(), [](std::int16_t s) { return std::abs(s) >= 8; });
  return static_cast<std::size_t>(loud - sound.begin());
}

// The sound track of a movie as 48 kHz mono samples, decoded by the FFmpeg program.
std::vector<std::int16_t> soundOf(const std::string& movie) {
  const std::string command = "ffmpeg -v error -i '" + movie + "' -map 0:a:0 -ac 1 -ar 48000 -f s16le -";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::vector<std::int16_t> samples;
  std::int16_t buffer[4096];
  for (std::size_t read; (read = fread(buffer, sizeof buffer[0], std::size(buffer), pipe)) > 0;)
    samples.insert(samples.end(), buffer, buffer + read);
  pclose(pipe);
  return samples;
}

class EmulatedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_underEmulation && emulated_devices::loaded());
    if (g_programStarted) GTEST_SKIP() << "needs a process of its own, as CTest runs it";
    g_programStarted = true;
    // What the program tells the user is noted here instead of waiting on a modal alert.
    platform::Alert::setResponder([this](const platform::Alert& alert) {
      told.push_back(alert.messageText.toStdString() + "\n" + alert.informativeText.toStdString());
      return platform::Alert::kFirstButtonReturn;
    });
  }
  void TearDown() override { platform::Alert::setResponder(nullptr); }

  void start() {
    main = startProgram(platform::media::DeviceBackend::System);
    ASSERT_NE(main, nullptr);
  }
  QImage shown() const { return main->layout().ImageView_RenderPreview_Visualizer->picture().image; }
  // Frames the program took from the camera and gave back, from now on.
  bool waitForFrames(long frames) {
    const long from = emulated_devices::count(VZ_COUNT_FRAMES_RETURNED);
    return runEventLoopUntil([&] { return emulated_devices::count(VZ_COUNT_FRAMES_RETURNED) >= from + frames; });
  }

  // Starts the program and a recording with the bottom bar's buttons; the movie's path, "" when
  // it did not start.
  std::string startRecording() {
    start();
    if (!main || !runEventLoopUntil([&] { return !shown().isNull(); })) return "";
    if (!platform::createDirectories(GlobalVar::sharedInstance().stringOfPath_Output.get())) return "";
    main->bottomBar().Button_BSideExpand_Record_click();
    main->bottomBar().Button_Record_click();
    if (!runEventLoopUntil([&] { return main->capture().writeState == CaptureController::WriteState_Recording; }))
      return "";
    return main->bottomBar().strOutputVideoFilePath();
  }
  bool waitForMovie(const std::string& path) {
    return runEventLoopUntil([&] {
      const auto recording = main->recorder().currentRecording();
      return recording && recording->isFinished && platform::fileExists(path);
    });
  }
  // Until the recording has been handed this many more of the camera's pictures.
  bool waitForPictures(std::uint64_t pictures) {
    const auto recording = main->recorder().currentRecording();
    if (!recording) return false;
    const std::uint64_t from = recording->offeredVideoFrames;
    return runEventLoopUntil([&] { return recording->offeredVideoFrames >= from + pictures; });
  }
  // Until the recording has written this many more seconds of the microphone's sound.
  bool waitForSound(double seconds) {
    const auto recording = main->recorder().currentRecording();
    return recording && waitForSoundWritten(recording, *main->capture().m_WritingQueue, seconds);
  }

  MainViewController* main = nullptr;
  std::vector<std::string> told;
};

}  // namespace

TEST_F(EmulatedProgram, StartsOnTheEmulatedCameraAndShowsItsLivePicture) {
  start();
  GlobalVar& g = GlobalVar::sharedInstance();
  ASSERT_TRUE(runEventLoopUntil([&] { return !shown().isNull(); }));
  const auto format = g.mySelectedVideoFormat_Visualizer.get();
  ASSERT_TRUE(format);
  // The supported camera's default size, in the camera's own MJPEG.
  EXPECT_EQ(format->width, 1920);
  EXPECT_EQ(format->height, 1080);
  EXPECT_EQ(format->codeType, platform::media::kMediaSubtypeMJPEG);
  EXPECT_LT(differenceFromPage(shown()), 10.0);
  // The webcam, listed first, is the picture-in-picture camera; the sound is the camera's own
  // microphone, not the machine's card 0.
  const auto pip = g.mySelectedVideo_VisualizerPIP.get();
  ASSERT_TRUE(pip);
  EXPECT_NE(pip->strLocalizedName_Video.find("Simulated USB Webcam"), std::string::npos) << pip->strLocalizedName_Video;
  const auto microphone = g.mySelectedAudio.get();
  ASSERT_TRUE(microphone);
  EXPECT_EQ(microphone->strUniqueID, "alsa:hw:CARD=Glintframe,DEV=0");
  // Live: the square at the page's foot moves from frame to frame.
  const QImage first = shown().copy();
  ASSERT_TRUE(runEventLoopUntil([&] { return shown() != first; }));
  EXPECT_LT(differenceFromPage(shown()), 10.0);
}

TEST_F(EmulatedProgram, AFormatChangeWhileStreamingShowsTheNewSizeInYuyv) {
  start();
  GlobalVar& g = GlobalVar::sharedInstance();
  ASSERT_TRUE(runEventLoopUntil([&] { return !shown().isNull(); }));
  const auto formats = g.arrayMySelectedVideoFormats_Visualizer.get();
  long index = -1;
  for (std::size_t i = 0; i < formats.size(); ++i)
    if (formats[i]->codeType == platform::media::kMediaSubtypeYUYV) index = static_cast<long>(i);
  ASSERT_GE(index, 0);
  const long streams = emulated_devices::count(VZ_COUNT_STREAMS_STARTED);
  g.mySelectedVideoFormat_Visualizer = formats[index];
  g.indexOfSelectedVideoFormat_Visualizer = index;
  platform::NotificationCenter::defaultCenter().post("event_ChangeDeviceFormat_Visualizer");
  // The stream stopped, its buffers freed, before the driver took the new format: a format set
  // while buffers are allocated is refused.
  ASSERT_TRUE(runEventLoopUntil([&] { return emulated_devices::count(VZ_COUNT_STREAMS_STARTED) > streams; }));
  ASSERT_TRUE(waitForFrames(3));
  ASSERT_TRUE(runEventLoopUntil([&] { return main->capture().m_CaptureSession_Visualizer->isRunning(); }));
  const auto device = formats[index]->format;
  EXPECT_EQ(device->width(), 960);
  EXPECT_EQ(emulated_devices::count(VZ_COUNT_BUSY_REFUSALS), 0);
  EXPECT_LT(differenceFromPage(shown()), 10.0);
}

TEST_F(EmulatedProgram, AnUnplugOpensTheSearchAndTheReplugBringsThePictureBack) {
  start();
  ASSERT_TRUE(runEventLoopUntil([&] { return !shown().isNull(); }));
  ASSERT_EQ(searchWindow(), nullptr);
  emulated_devices::unplug();
  ASSERT_TRUE(runEventLoopUntil([] { return searchWindow() != nullptr; }));

  const long streams = emulated_devices::count(VZ_COUNT_STREAMS_STARTED);
  emulated_devices::replug();
  ASSERT_TRUE(runEventLoopUntil([&] { return emulated_devices::count(VZ_COUNT_STREAMS_STARTED) > streams; }));
  ASSERT_TRUE(waitForFrames(3));
  EXPECT_TRUE(runEventLoopUntil([] { return searchWindow() == nullptr; }));
  EXPECT_TRUE(main->capture().m_CaptureSession_Visualizer->isRunning());
  EXPECT_LT(differenceFromPage(shown()), 10.0);
}

TEST_F(EmulatedProgram, ACameraThatSendsNothingNeverHoldsUpTheMainThread) {
  emulated_devices::setStalled(true);
  start();
  ASSERT_TRUE(runEventLoopUntil([] { return emulated_devices::count(VZ_COUNT_STREAMS_STARTED) >= 1; }));
  // The main thread keeps answering: a run of timer events each gets its turn while the camera
  // stays silent.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(0);
  EXPECT_TRUE(runEventLoopUntil([&] { return ticks >= 20; }));
  timer.stop();
  EXPECT_TRUE(shown().isNull());
  EXPECT_EQ(emulated_devices::count(VZ_COUNT_FRAMES_SENT), 0);

  emulated_devices::setStalled(false);
  EXPECT_TRUE(runEventLoopUntil([&] { return !shown().isNull(); }));
}

TEST_F(EmulatedProgram, ARecordingCarriesTheCamerasMicrophoneTone) {
  const std::string path = startRecording();
  ASSERT_FALSE(path.empty());
  // A second and a half of the microphone's sound in the movie: on a loaded machine it starts
  // well after the picture.
  ASSERT_TRUE(waitForSound(1.5)) << "the microphone's sound did not reach the movie";
  main->bottomBar().Button_StopRecord_click();
  ASSERT_TRUE(waitForMovie(path));

  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe);
  const auto audio = probe->stream("audio");
  ASSERT_TRUE(audio && probe->stream("video"));
  EXPECT_EQ(audio->at("codec_name"), "aac");
  // The camera's 1 kHz tone (the machine's own card would give 440 Hz), counted from a quarter
  // second after the sound begins (the encoder's start is left out); silence comes before it.
  const auto sound = soundOf(path);
  const std::size_t heard = firstSoundIn(sound);
  ASSERT_GE(sound.size(), heard + 36000);
  EXPECT_NEAR(risesPerSecond(sound, heard + 12000), 1000, 12);
}

// The microphone's reading thread kept off the processor longer than its sound card's buffer:
// the lost sound is a stretch of silence as long as the time lost, and the tone after it is
// back in step with the picture, the track as long as the movie.
TEST_F(EmulatedProgram, AMicrophoneOverrunDuringRecordingLeavesSilenceAsLongAsTheSoundLost) {
  const std::string path = startRecording();
  ASSERT_FALSE(path.empty());
  // A second of the microphone's sound in the movie before the overrun, and one after it.
  ASSERT_TRUE(waitForSound(1.0)) << "the microphone's sound did not reach the movie";
  emulated_devices::overrunMicrophone();
  ASSERT_TRUE(runEventLoopUntil([] { return emulated_devices::count(VZ_COUNT_SOUND_OVERRUNS) >= 1; }));
  ASSERT_TRUE(waitForSound(1.0)) << "the microphone's sound did not reach the movie";
  main->bottomBar().Button_StopRecord_click();
  ASSERT_TRUE(waitForMovie(path));

  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("audio") && probe->stream("video"));
  // The sound track reaches as far into the movie as the sound the recording wrote, the lost
  // time kept in it. (The pictures end on their own time: on a loaded machine the last may come
  // well before the Stop, while the sound goes on to it.)
  const auto recording = main->recorder().currentRecording();
  const double soundEnd = soundWrittenUntil(recording, *main->capture().m_WritingQueue) - recording->dbStartTime;
  EXPECT_NEAR(MovieProbe::number(*probe->stream("audio"), "duration"), soundEnd, 0.1);
  // Once the sound has begun (on a loaded machine, after silence), each overrun the card had left
  // one silent stretch at least as long as the card's buffer (64 periods of 1024 frames), and the
  // tone is whole between them. The one asked for here is the first; a machine that starves the
  // reader for as long as the buffer lasts overruns the card again, as a real one would.
  const auto sound = soundOf(path);
  const std::size_t heard = firstSoundIn(sound);
  const long overruns = emulated_devices::count(VZ_COUNT_SOUND_OVERRUNS);
  std::vector<std::pair<std::size_t, std::size_t>> silences;  // [begin, end) in samples
  for (std::size_t i = heard, run = 0; i <= sound.size(); ++i) {
    if (i < sound.size() && std::abs(sound[i]) < 8) {
      ++run;
      continue;
    }
    if (run >= 24000) silences.emplace_back(i - run, i);
    run = 0;
  }
  // No silence without an overrun (one may also come before the sound or after the Stop).
  ASSERT_GE(silences.size(), 1u);
  ASSERT_LE(static_cast<long>(silences.size()), overruns);
  for (const auto& [begin, end] : silences) {
    EXPECT_GE((end - begin) / 48000.0, 64 * 1024 / 48000.0 - 0.05);
    EXPECT_LT((end - begin) / 48000.0, 3.0);
  }
  // Half a second of tone on each side of every silence where the sound there lasts that long, a
  // quarter second away from the encoder's edges of the silence; the sound before the first
  // overrun and after the last always does.
  ASSERT_GE(silences.front().first, heard + 36000);
  ASSERT_GE(sound.size() - silences.back().second, 36000u);
  EXPECT_NEAR(risesPerSecond(sound, silences.front().first - 36000), 1000, 12);
  for (std::size_t i = 0; i < silences.size(); ++i) {
    const std::size_t next = i + 1 < silences.size() ? silences[i + 1].first : sound.size();
    if (next - silences[i].second >= 36000) EXPECT_NEAR(risesPerSecond(sound, silences[i].second + 12000), 1000, 12) << i;
  }
}

// A camera that stays plugged in but stops sending is recovered as an unplugged one: the
// recording ends and is saved, the search runs, finds the camera at once and starts it again;
// only the words the user reads differ.
TEST_F(EmulatedProgram, AStreamThatStopsSendingDuringRecordingEndsItAsAnUnplugAndThePictureComesBack) {
  const std::string path = startRecording();
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(waitForFrames(30));
  const long streams = emulated_devices::count(VZ_COUNT_STREAMS_STARTED);
  emulated_devices::setStalled(true);
  ASSERT_TRUE(waitForMovie(path));
  EXPECT_EQ(main->capture().writeState, CaptureController::WriteState_Stopped);
  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("video") && probe->stream("audio"));
  ASSERT_TRUE(runEventLoopUntil([&] { return !told.empty(); }));
  // The user hears what the camera did, not that it was unplugged.
  EXPECT_EQ(told[0], "The recording ended because the document camera stopped sending pictures.\nThe movie is saved as " +
                         path + ".");

  // The search finds the camera still there and starts it again.
  emulated_devices::setStalled(false);
  ASSERT_TRUE(runEventLoopUntil([&] { return emulated_devices::count(VZ_COUNT_STREAMS_STARTED) > streams; }));
  main->layout().ImageView_RenderPreview_Visualizer->setPicture({});
  EXPECT_TRUE(runEventLoopUntil([&] { return !shown().isNull(); }));
  EXPECT_TRUE(runEventLoopUntil([] { return searchWindow() == nullptr; }));
  EXPECT_LT(differenceFromPage(shown()), 10.0);
}

TEST_F(EmulatedProgram, AnUnplugDuringRecordingLeavesAPlayableMovieAndTheReplugResumesThePicture) {
  const std::string path = startRecording();
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(waitForPictures(45)) << "the camera's pictures did not reach the recording";
  emulated_devices::unplug();
  ASSERT_TRUE(waitForMovie(path));
  EXPECT_EQ(main->capture().writeState, CaptureController::WriteState_Stopped);
  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("video") && probe->stream("audio"));
  // Every picture the camera handed the recording, first to last.
  const double handedOver = main->recorder().currentRecording()->offeredSeconds();
  EXPECT_GT(handedOver, 1.0);
  EXPECT_NEAR(MovieProbe::number(*probe->stream("video"), "duration"), handedOver, 2.0 / 30);
  ASSERT_TRUE(runEventLoopUntil([&] { return !told.empty(); }));
  EXPECT_EQ(told[0], "The recording ended because the document camera was disconnected.\nThe movie is saved as " + path +
                         ".");
  ASSERT_TRUE(runEventLoopUntil([] { return searchWindow() != nullptr; }));

  const long streams = emulated_devices::count(VZ_COUNT_STREAMS_STARTED);
  emulated_devices::replug();
  ASSERT_TRUE(runEventLoopUntil([&] { return emulated_devices::count(VZ_COUNT_STREAMS_STARTED) > streams; }));
  main->layout().ImageView_RenderPreview_Visualizer->setPicture({});
  EXPECT_TRUE(runEventLoopUntil([&] { return !shown().isNull(); }));
  EXPECT_LT(differenceFromPage(shown()), 10.0);
}
