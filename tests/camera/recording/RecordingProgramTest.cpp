// The whole program on the simulated devices, recorded with the Record and Stop buttons.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <QApplication>
#include <atomic>
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <thread>
#include <opencv2/imgcodecs.hpp>

#include "annotation/drawing/DrawingController.h"
#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/MyVideoFormat.h"
#include "camera/preview/PreviewCanvasView.h"
#include "camera/preview/PreviewController.h"
#include "camera/recording/MovieRecorder.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/StringFormat.h"
#include "platform/media/MovieCutBack.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "platform/ui/Alert.h"
#include "state/GlobalVar.h"
#include "support/DiskFaults.h"
#include "support/EventLoop.h"
#include "support/Gate.h"
#include "support/LogCapture.h"
#include "support/MovieProbe.h"
#include "support/KilledRecording.h"
#include "support/OtherProcess.h"
#include "support/ProcessThreads.h"
#include "support/ProgramInput.h"
#include "support/ProgramStart.h"
#include "support/RecordingSound.h"
#include "support/SmallDisk.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/bottombar/BottomBarController.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/layout/WindowBusyNotice.h"

using platform::media::simulated::SimulatedDevice;

namespace {

// The button pressed as the user presses it; the bar shows it in its Record function.
void press(KWZRAnswerButton* button) {
  button->show();
  clickButton(button);
}

// A stretch of a sound track at kSoundRate samples a second: how loud it is and how often it
// rises through zero.
constexpr int kSoundRate = 48000;
struct SoundStretch {
  double rms = 0;
  int rises = 0;
};

SoundStretch soundBetween(const std::vector<std::int16_t>& sound, double fromSeconds, double toSeconds) {
  SoundStretch stretch;
  const auto from = static_cast<std::size_t>(std::max(0.0, fromSeconds) * kSoundRate);
  const auto to = std::min(sound.size(), static_cast<std::size_t>(toSeconds * kSoundRate));
  if (to <= from + 1) return stretch;
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) {
    sum += static_cast<double>(sound[i]) * sound[i];
    if (i > from) stretch.rises += sound[i - 1] < 0 && sound[i] >= 0;
  }
  stretch.rms = std::sqrt(sum / static_cast<double>(to - from));
  return stretch;
}

// The simulated microphone's tone between the two times: 440 Hz, at an amplitude of 8000 (an RMS
// of 5657) that comes back from the movie's sound at an RMS of about 4000. And silence.
void expectTone(const std::vector<std::int16_t>& sound, double from, double to) {
  const SoundStretch stretch = soundBetween(sound, from, to);
  EXPECT_GT(stretch.rms, 2000) << "from " << from << " s to " << to << " s";
  EXPECT_NEAR(stretch.rises, 440 * (to - from), 440 * (to - from) * 0.03) << "from " << from << " s to " << to << " s";
}

void expectSilence(const std::vector<std::int16_t>& sound, double from, double to) {
  EXPECT_LT(soundBetween(sound, from, to).rms, 100) << "from " << from << " s to " << to << " s";
}

// The program runs once per process; CTest runs every test in a process of its own.
bool g_programStarted = false;

// The movie holds the span the camera delivered between the clicks to within two frame intervals.
constexpr double kTwoFrames = 2.0 / 30;

class RecordingProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (g_programStarted) GTEST_SKIP() << "needs a process of its own, as CTest runs it";
    g_programStarted = true;
    // Messages are collected instead of shown.
    platform::Alert::setResponder([this](const platform::Alert& alert) {
      told.push_back(alert.messageText.toStdString() + "\n" + alert.informativeText.toStdString());
      return platform::Alert::kFirstButtonReturn;
    });
    beforeStart();
    if (IsSkipped() || HasFatalFailure()) return;
    main = startProgram();
    ASSERT_NE(main, nullptr);
    // Capture runs: the preview shows the camera.
    ASSERT_TRUE(runEventLoopUntil([&] { return !main->layout().ImageView_RenderPreview_Visualizer->picture().image.isNull(); }));
    GlobalVar& g = GlobalVar::sharedInstance();
    outputFolder = g.stringOfPath_Output.get();
    ASSERT_TRUE(platform::createDirectories(outputFolder));
    // The bottom bar shows the Record function.
    main->bottomBar().Button_BSideExpand_Record_click();
  }

  // What a test arranges before the program starts.
  virtual void beforeStart() {}

  // The name the bottom bar gave the movie at the Record press.
  std::string expectedPath() const { return main->bottomBar().strOutputVideoFilePath(); }

  std::shared_ptr<MovieRecording> recording() const { return main->recorder().currentRecording(); }

  // Record with the button until the camera has handed the recorder this many pictures.
  bool startRecordingFor(std::uint64_t pictures) {
    // The button acts on a later turn of the event loop.
    const auto previous = recording();
    press(main->layout().Button_Record);
    if (!runEventLoopUntil([&] {
          return recording() != previous && main->capture().writeState == CaptureController::WriteState_Recording;
        }))
      return false;
    return runEventLoopUntil([&] { return recording() && recording()->offeredVideoFrames >= pictures; });
  }

  // Record for that many pictures, then Stop; the path of the finished movie, "" when none came.
  std::string record(std::uint64_t pictures) {
    if (!startRecordingFor(pictures)) return "";
    press(main->layout().Button_StopRecord);
    return waitForMovie();
  }

  // Until the recording has written this many more seconds of the microphone's sound.
  bool waitForSound(double seconds) {
    return recording() && waitForSoundWritten(recording(), *main->capture().m_WritingQueue, seconds);
  }

  std::string waitForMovie() {
    const bool done = runEventLoopUntil([&] { return recording() && recording()->isFinished; });
    return done && recording()->savedInOutputFolder ? recording()->savedPath : "";
  }

  // The running recording takes another second and a half of pictures, then Stop saves all of it
  // under its promised name, without a message.
  void expectTheRecordingGoesOnAndIsSavedWhole() {
    const auto before = recording()->offeredVideoFrames.load();
    ASSERT_TRUE(runEventLoopUntil([&] { return recording()->offeredVideoFrames >= before + 45; }));
    press(main->layout().Button_StopRecord);
    const std::string path = waitForMovie();
    ASSERT_EQ(path, expectedPath());
    const auto probe = probeMovie(path);
    ASSERT_TRUE(probe && probe->stream("video"));
    EXPECT_NEAR(MovieProbe::number(*probe->stream("video"), "duration"), recording()->offeredSeconds(), kTwoFrames);
    EXPECT_EQ(decodeMessages(path, "error"), "");
    EXPECT_TRUE(told.empty()) << ::testing::PrintToString(told);
  }

  void TearDown() override {
    platform::Alert::setResponder(nullptr);
    // The writer's thread is done before the process ends.
    if (main && main->recorder().currentRecording())
      runEventLoopUntil([&] { return main->recorder().currentRecording()->isFinished.load(); }, std::chrono::seconds(30));
  }

  MainViewController* main = nullptr;
  std::string outputFolder;
  std::vector<std::string> told;
};

cv::Scalar meanOf(const cv::Mat& image, cv::Rect area) { return cv::mean(image(area)); }

}  // namespace

TEST_F(RecordingProgram, FiveSecondsWithTheButtonsGiveAMovieOfTheCameraAndTheMicrophone) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.strSettings_Recording_VideoQuality_Current = std::string("2");
  const auto format = g.mySelectedVideoFormat_Visualizer.get();
  ASSERT_TRUE(format);
  ASSERT_TRUE(startRecordingFor(150));
  // The writer's queue falls behind at the end, as on a busy machine: the last pictures before
  // Stop are still waiting when it is clicked.
  Gate writer;
  writer.hold(*main->capture().m_WritingQueue);
  const auto before = recording()->offeredVideoFrames.load();
  ASSERT_TRUE(runEventLoopUntil([&] { return recording()->offeredVideoFrames >= before + 10; }));
  press(main->layout().Button_StopRecord);
  writer.open();
  const std::string path = waitForMovie();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path, expectedPath());
  EXPECT_EQ(main->layout().Label_RecordingDuration->text().toStdString(), "00:00:00");
  EXPECT_FALSE(platform::fileExists(main->strRecordingTempMP4FilePath));

  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe);
  const auto video = probe->stream("video");
  const auto audio = probe->stream("audio");
  ASSERT_TRUE(video && audio);
  EXPECT_EQ(video->at("codec_name"), "h264");
  EXPECT_EQ(video->at("width"), std::to_string(format->width));
  EXPECT_EQ(video->at("height"), std::to_string(format->height));
  EXPECT_EQ(audio->at("codec_name"), "aac");
  EXPECT_EQ(audio->at("sample_rate"), "44100");
  // However busy the machine, the movie is as long as what the camera delivered between the clicks.
  const double delivered = recording()->offeredSeconds();
  EXPECT_GT(delivered, 4.0);
  EXPECT_NEAR(MovieProbe::number(*video, "duration"), delivered, kTwoFrames);
  EXPECT_NEAR(MovieProbe::number(*video, "start_time"), MovieProbe::number(*audio, "start_time"), 0.05);
  EXPECT_TRUE(told.empty());
}

TEST_F(RecordingProgram, TheMicrophoneSwitchedOffGivesASilentMovieWithoutSound) {
  GlobalVar::sharedInstance().strSettings_Recording_EnableMicrophone_Current = std::string("0");
  const std::string path = record(30);
  ASSERT_FALSE(path.empty());
  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe);
  EXPECT_TRUE(probe->stream("video"));
  EXPECT_FALSE(probe->stream("audio"));
}

TEST_F(RecordingProgram, AQuarterTurnInSoftwareRecordsTheTurnedPicture) {
  GlobalVar& g = GlobalVar::sharedInstance();
  const auto format = g.mySelectedVideoFormat_Visualizer.get();
  ASSERT_TRUE(format);
  main->capture().isSupportSWRotate_Visualizer = true;
  g.indexOfSelectedRotate_Visualizer = 1;
  const std::string path = record(30);
  ASSERT_FALSE(path.empty());
  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("video"));
  EXPECT_EQ(probe->stream("video")->at("width"), std::to_string(format->height));
  EXPECT_EQ(probe->stream("video")->at("height"), std::to_string(format->width));
}

TEST_F(RecordingProgram, WithMergingSetThePipPictureIsInItsCornerOfTheMovie) {
  GlobalVar& g = GlobalVar::sharedInstance();
  const auto format = g.mySelectedVideoFormat_Visualizer.get();
  ASSERT_TRUE(format);
  g.strSettings_PIP_CaptureWithMerge_Current = std::string("1");
  g.strSettings_PIP_MergePosition_Current = std::string("3");  // top right
  // A PIP picture of pure blue, as the PIP path would have scaled it.
  const cv::Mat pip(format->height / 4, format->width / 4, CV_8UC4, cv::Scalar(255, 0, 0, 255));
  main->preview().ciImageVPIP_StreamResize = pip;
  main->capture().isVisualizerPIP_ON = true;
  const std::string path = record(30);
  main->capture().isVisualizerPIP_ON = false;
  ASSERT_FALSE(path.empty());
  const std::string png = extractFirstFrame(path, outputFolder + "/first.png");
  ASSERT_FALSE(png.empty());
  const cv::Mat frame = cv::imread(png, cv::IMREAD_COLOR);
  ASSERT_EQ(frame.cols, format->width);
  // Inside the PIP's corner, away from its edges (the encoder blurs edges a little).
  const cv::Rect topRight(frame.cols - pip.cols + 8, 8, pip.cols - 16, pip.rows - 16);
  const cv::Rect bottomLeft(8, frame.rows - pip.rows + 8, pip.cols - 16, pip.rows - 16);
  const cv::Scalar inside = meanOf(frame, topRight);
  EXPECT_GT(inside[0], 230);
  EXPECT_LT(inside[1], 25);
  EXPECT_LT(inside[2], 25);
  const cv::Scalar outside = meanOf(frame, bottomLeft);
  EXPECT_FALSE(outside[0] > 230 && outside[1] < 25 && outside[2] < 25);
}

TEST_F(RecordingProgram, AnUnplugEndsTheRecordingAtOnceWithAPlayableMovieAndSaysWhereItIs) {
  ASSERT_TRUE(startRecordingFor(60));
  platform::media::simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, false);
  // The bar leaves the Record state by itself: Record shown, the label reset.
  LayoutController& l = main->layout();
  EXPECT_TRUE(runEventLoopUntil([&] {
    return !l.Button_Record->isHidden() && l.Button_StopRecord->isHidden() &&
           l.Label_RecordingDuration->text() == "00:00:00";
  }));
  const std::string path = waitForMovie();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(main->capture().writeState, CaptureController::WriteState_Stopped);
  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("video"));
  EXPECT_NEAR(MovieProbe::number(*probe->stream("video"), "duration"), recording()->offeredSeconds(), kTwoFrames);
  // Every picture decodes.
  const std::string png = extractFirstFrame(path, outputFolder + "/first.png");
  EXPECT_FALSE(png.empty());
  ASSERT_TRUE(runEventLoopUntil([&] { return !told.empty(); }));
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "The recording ended because the document camera was disconnected.\nThe movie is saved as " +
                         path + ".");

  // Plugged in again, the camera ends the device search the unplug started, and capture runs.
  GlobalVar& g = GlobalVar::sharedInstance();
  platform::media::simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, true);
  EXPECT_TRUE(runEventLoopUntil([&] { return g.isFindDevicesFinish.load() && !g.isAVCaptureSessionErrorKey.load(); }));
  main->layout().ImageView_RenderPreview_Visualizer->setPicture({});
  EXPECT_TRUE(runEventLoopUntil([&] { return !main->layout().ImageView_RenderPreview_Visualizer->picture().image.isNull(); }));
}

TEST_F(RecordingProgram, AStalledCameraEndsTheRecordingSayingSoAndIsStartedAgainWhereItIs) {
  ASSERT_TRUE(startRecordingFor(60));
  platform::media::simulated::stallSimulatedCamera(SimulatedDevice::DocumentCamera);
  // The bar leaves the Record state by itself, as at an unplug.
  LayoutController& l = main->layout();
  EXPECT_TRUE(runEventLoopUntil([&] { return !l.Button_Record->isHidden() && l.Button_StopRecord->isHidden(); }));
  const std::string path = waitForMovie();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(main->capture().writeState, CaptureController::WriteState_Stopped);
  ASSERT_TRUE(runEventLoopUntil([&] { return !told.empty(); }));
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "The recording ended because the document camera stopped sending pictures.\nThe movie is saved as " +
                         path + ".");

  // Still plugged in, the camera is found by the search the stall started, and capture runs.
  GlobalVar& g = GlobalVar::sharedInstance();
  EXPECT_TRUE(runEventLoopUntil([&] { return g.isFindDevicesFinish.load() && !g.isAVCaptureSessionErrorKey.load(); }));
  main->layout().ImageView_RenderPreview_Visualizer->setPicture({});
  EXPECT_TRUE(runEventLoopUntil([&] { return !main->layout().ImageView_RenderPreview_Visualizer->picture().image.isNull(); }));
}

TEST_F(RecordingProgram, TheMicrophoneUnpluggedLeavesTheRecordingRunningWithThePictureAndSilence) {
  ASSERT_TRUE(startRecordingFor(90));
  // The tone before the loss is in the movie.
  ASSERT_TRUE(waitForSound(1.5)) << "the microphone's sound did not reach the movie";
  const auto before = recording()->offeredVideoFrames.load();
  const double lostAt = recording()->offeredSeconds();
  platform::media::simulated::setSimulatedDevicePluggedIn(SimulatedDevice::Microphone, false);
  ASSERT_TRUE(runEventLoopUntil([&] { return !told.empty(); }));
  EXPECT_EQ(told[0], platform::localizedString("Recording_MicrophoneLost") + "\n" +
                         platform::localizedString("Recording_MicrophoneLost_Details"));
  // Capture comes back without the microphone and the same recording takes its pictures again.
  ASSERT_TRUE(runEventLoopUntil([&] { return recording()->offeredVideoFrames >= before + 45; }));
  EXPECT_EQ(main->capture().writeState, CaptureController::WriteState_Recording);
  EXPECT_FALSE(main->layout().Button_StopRecord->isHidden());
  press(main->layout().Button_StopRecord);
  const std::string path = waitForMovie();
  ASSERT_FALSE(path.empty());
  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("video") && probe->stream("audio"));
  const double video = MovieProbe::number(*probe->stream("video"), "duration");
  EXPECT_NEAR(video, recording()->offeredSeconds(), kTwoFrames);
  // Silent where the sound was, to the end of the picture.
  EXPECT_NEAR(MovieProbe::number(*probe->stream("audio"), "duration"), video, 0.1);
  const auto sound = soundTrackOf(path, kSoundRate);
  expectTone(sound, lostAt - 1.2, lostAt - 0.3);
  expectSilence(sound, video - 1.0, video - 0.2);
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(RecordingProgram, APipCameraLostSaysNothingOfTheMicrophoneAndLeavesTheSound) {
  main->capture().switchVisualizerPIP(true);
  ASSERT_TRUE(runEventLoopUntil([&] { return main->capture().isVisualizerPIP_ON.load(); }));
  ASSERT_TRUE(startRecordingFor(60));
  LogCapture log;
  platform::media::simulated::setSimulatedDevicePluggedIn(SimulatedDevice::Webcam, false);
  // The recovery stops capture and starts it again at once: the document camera is still there.
  GlobalVar& g = GlobalVar::sharedInstance();
  ASSERT_TRUE(runEventLoopUntil([&] { return g.isAVCaptureSessionErrorKey.load(); }));
  ASSERT_TRUE(runEventLoopUntil([&] { return !g.isAVCaptureSessionErrorKey.load(); }));
  const auto restarted = recording()->offeredVideoFrames.load();
  const double restartedAt = recording()->offeredSeconds();
  ASSERT_TRUE(runEventLoopUntil([&] { return recording()->offeredVideoFrames >= restarted + 60; }));
  // The microphone, started again with the capture, in its own time.
  ASSERT_TRUE(waitForSound(1.5)) << "the microphone's sound did not reach the movie again";
  EXPECT_EQ(main->capture().writeState, CaptureController::WriteState_Recording);
  // What becomes of the PIP picture: it stays off until PIP is switched on again.
  EXPECT_FALSE(main->capture().isVisualizerPIP_ON);
  press(main->layout().Button_StopRecord);
  const std::string path = waitForMovie();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(told.empty()) << told.front();
  EXPECT_FALSE(log.contains("<* The microphone was lost while recording; the recording goes on without its sound *>"));
  // The microphone is heard again once capture runs.
  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("video") && probe->stream("audio"));
  const double video = MovieProbe::number(*probe->stream("video"), "duration");
  EXPECT_GT(video, restartedAt + 1.5);
  expectTone(soundTrackOf(path, kSoundRate), video - 1.2, video - 0.2);
}

// The document camera unplugged takes its own microphone with it; either may report first.
enum class FirstReport { Microphone, Camera };

void PrintTo(FirstReport first, std::ostream* out) { *out << (first == FirstReport::Microphone ? "Microphone" : "Camera"); }

class RecordingProgramCameraAndMicrophoneLost : public RecordingProgram,
                                                public ::testing::WithParamInterface<FirstReport> {};

TEST_P(RecordingProgramCameraAndMicrophoneLost, TheRecordingEndsAsACameraLossWithTheSoundUpToTheLoss) {
  ASSERT_TRUE(startRecordingFor(90));
  ASSERT_TRUE(waitForSound(1.5)) << "the microphone's sound did not reach the movie";
  const bool microphoneFirst = GetParam() == FirstReport::Microphone;
  platform::media::simulated::setSimulatedDevicePluggedIn(
      microphoneFirst ? SimulatedDevice::Microphone : SimulatedDevice::DocumentCamera, false);
  // The first report has been heard before the other device goes.
  GlobalVar& g = GlobalVar::sharedInstance();
  ASSERT_TRUE(runEventLoopUntil([&] { return g.isAVCaptureSessionErrorKey.load(); }));
  platform::media::simulated::setSimulatedDevicePluggedIn(
      microphoneFirst ? SimulatedDevice::DocumentCamera : SimulatedDevice::Microphone, false);

  const std::string path = waitForMovie();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(main->capture().writeState, CaptureController::WriteState_Stopped);
  LayoutController& l = main->layout();
  EXPECT_TRUE(runEventLoopUntil([&] { return !l.Button_Record->isHidden() && l.Button_StopRecord->isHidden(); }));
  ASSERT_TRUE(runEventLoopUntil([&] { return !told.empty(); }));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(platform::localizedString("Recording_CameraLost")), std::string::npos) << told[0];
  EXPECT_NE(told[0].find(path), std::string::npos) << told[0];
  EXPECT_EQ(told[0].find(platform::localizedString("Recording_MicrophoneLost")), std::string::npos) << told[0];

  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("video") && probe->stream("audio"));
  const double video = MovieProbe::number(*probe->stream("video"), "duration");
  EXPECT_NEAR(video, recording()->offeredSeconds(), kTwoFrames);
  expectTone(soundTrackOf(path, kSoundRate), video - 1.2, video - 0.3);
}

INSTANTIATE_TEST_SUITE_P(Orders, RecordingProgramCameraAndMicrophoneLost,
                         ::testing::Values(FirstReport::Microphone, FirstReport::Camera),
                         [](const ::testing::TestParamInfo<FirstReport>& info) {
                           return std::string(info.param == FirstReport::Microphone ? "MicrophoneFirst" : "CameraFirst");
                         });

// The program asked to quit while it records, as a window close, a session's end or a
// termination signal asks it: the movie is finished and copied before it goes, the window
// saying so meanwhile.
class RecordingProgramQuit : public RecordingProgram {
 protected:
  // Holds the writer's queue, as a slow disk or a busy machine holds it, until `writer` opens.
  void holdTheWriterQueue() { writer.hold(*main->capture().m_WritingQueue); }

  // Asks to quit while recording and runs the program to its end. Meanwhile, once the window
  // says the recording is being saved, `whileSaying` runs (on the main thread).
  void quitWhileRecording(const std::function<void()>& ask, std::uint64_t pictures = 60,
                          const std::function<void()>& whileSaying = {}) {
    ASSERT_TRUE(startRecordingFor(pictures));
    // The main view goes with the application: what is checked afterwards is taken now.
    last = recording();
    named = expectedPath();
    QWidget* window = main->window();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      const auto* notice = window->findChild<WindowBusyNotice*>();
      if (!notice || !notice->isVisible() || !window->isVisible() || !noticeText.isEmpty()) return;
      noticeText = notice->text();
      if (whileSaying) whileSaying();
    });
    watch.start(10);
    QTimer::singleShot(0, ask);
    QCoreApplication::exec();
    main = nullptr;
  }

  void expectTheMovieSaved() {
    ASSERT_TRUE(last->isFinished);
    ASSERT_TRUE(last->savedInOutputFolder);
    EXPECT_EQ(last->savedPath, named);
    const auto probe = probeMovie(last->savedPath);
    ASSERT_TRUE(probe && probe->stream("video"));
    EXPECT_NEAR(MovieProbe::number(*probe->stream("video"), "duration"), last->offeredSeconds(), kTwoFrames);
  }

  Gate writer;
  std::shared_ptr<MovieRecording> last;
  std::string named;
  QString noticeText;
};

TEST_F(RecordingProgramQuit, ATerminationSignalSavesTheMovie) {
  quitWhileRecording([] { ::raise(SIGTERM); });
  expectTheMovieSaved();
}

TEST_F(RecordingProgramQuit, ClosingTheWindowSavesTheMovie) {
  quitWhileRecording([this] { main->window()->close(); });
  expectTheMovieSaved();
}

TEST_F(RecordingProgramQuit, TheWindowStaysAndSaysTheRecordingIsBeingSavedUntilItIs) {
  quitWhileRecording(
      [this] {
        holdTheWriterQueue();
        main->window()->close();
        // A second request meanwhile changes nothing.
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
      },
      60, [this] { writer.open(); });
  EXPECT_TRUE(noticeText.contains("The recording is being saved")) << noticeText.toStdString();
  expectTheMovieSaved();
}

TEST_F(RecordingProgramQuit, ASignalOrCtrlQAlsoKeepsTheWindowSayingSo) {
  quitWhileRecording(
      [this] {
        holdTheWriterQueue();
        ::raise(SIGTERM);
        // A second request meanwhile changes nothing.
        QTimer::singleShot(0, [this] { QTest::keyClick(main->window()->windowHandle(), Qt::Key_Q, Qt::ControlModifier); });
      },
      60, [this] { writer.open(); });
  EXPECT_TRUE(noticeText.contains("The recording is being saved")) << noticeText.toStdString();
  expectTheMovieSaved();
}

TEST_F(RecordingProgramQuit, AWaitThatEndsFirstLeavesTheWholeMovieInTempAndNothingInTheOutputFolder) {
  // Released only once the program has given up, from a thread of the test's own: the program
  // ends meanwhile.
  std::thread releaser;
  LogCapture log;
  // The span of pictures the writer had taken when its queue was held, read on that queue.
  std::atomic<double> takenWhenHeld{-1};
  quitWhileRecording(
      [this, &takenWhenHeld] {
        // Whole fragments in the file: the first (shortened by the pictures the encoder holds
        // back) and the one after it, their media boxes whole.
        EXPECT_TRUE(runEventLoopUntil([&] { return countMovieBoxes(recording()->temporaryPath, "mdat") >= 2; }))
            << "the movie never held two whole fragments";
        main->capture().m_WritingQueue->async([&takenWhenHeld, held = recording()] {
          takenWhenHeld = held->lastAppendedVideo.seconds() - held->cmTime_Start.seconds();
        });
        holdTheWriterQueue();
        main->window()->close();
      },
      60, [&] {
        releaser = std::thread([this, &log] {
          EXPECT_TRUE(log.waitForMention("was not saved in time")) << "the program never gave up the movie";
          writer.open();
        });
      });
  if (releaser.joinable()) releaser.join();
  EXPECT_TRUE(noticeText.contains("The recording is being saved")) << noticeText.toStdString();
  // The program has ended: the main view, its queues and the recorder are gone, and the movie's
  // writer goes with the last of the recording, closing the file.
  ASSERT_EQ(GlobalVar::sharedInstance().myViewController_Main.load(), nullptr);
  EXPECT_FALSE(last->savedInOutputFolder);
  const std::string temporary = last->temporaryPath;
  // The span of pictures the writer took, first to last (its queue ended with the program).
  const double appended = last->lastAppendedVideo.seconds() - last->cmTime_Start.seconds();
  const double offered = last->offeredSeconds();
  last.reset();
  // The writer closes the movie on its own thread, at the end it was given or as the last of the
  // recording goes: the file is read once that thread has ended.
  ASSERT_TRUE(waitOffTheEventLoopUntil([] { return threadsNamed("AssetWriter") == 0; }))
      << "the movie's writer never ended";
  EXPECT_TRUE(namesIn(outputFolder).empty());
  // The movie waits in Temp, every picture the writer took, for the next start.
  const int movie = ::open(temporary.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(movie, 0);
  EXPECT_NE(platform::media::cutBackToWholeFragments(movie, temporary).outcome,
            platform::media::MovieCutBackOutcome::NoWholeFragment);
  ::close(movie);
  EXPECT_EQ(decodeMessages(temporary, "error"), "");
  const auto probe = probeMovie(temporary);
  ASSERT_TRUE(probe && probe->stream("video"));
  EXPECT_NEAR(MovieProbe::number(*probe->stream("video"), "duration"), appended, kTwoFrames);
  const auto dailyLog = platform::readFile(GlobalVar::sharedInstance().stringOfPath_LogFile.get());
  ASSERT_TRUE(dailyLog);
  EXPECT_NE(dailyLog->find("Quit: the movie " + named + " was not saved in time; it stays at " + temporary),
            std::string::npos);
  // And how much of the recording the movie can hold: the program gave up while the writer's
  // queue was still held, so the writer had taken at least what it had when the queue was held
  // (two whole fragments), and no more than it finally took.
  const std::string notFinished = "Quit: the movie " + named + " was not finished: its writer had taken the first ";
  const std::size_t at = dailyLog->find(notFinished);
  ASSERT_NE(at, std::string::npos) << *dailyLog;
  double taken = -1, recorded = -1;
  ASSERT_EQ(std::sscanf(dailyLog->c_str() + at + notFinished.size(), "%lf s of the %lf s recorded", &taken, &recorded), 2);
  EXPECT_GT(takenWhenHeld, 0);
  EXPECT_GE(taken, takenWhenHeld - 0.05);
  EXPECT_LE(taken, appended + 0.05);
  EXPECT_NEAR(recorded, offered, 0.05);
}

// Whether the queue drops what it is given now: it has been stopped.
bool dropsTasks(platform::SerialQueue& queue) {
  auto probe = std::make_shared<int>(0);
  const std::weak_ptr<int> given = probe;
  queue.async([probe = std::move(probe)] {});
  return given.expired();
}

TEST_F(RecordingProgramQuit, AQuitThatGivesUpWhileTheDiskHoldsTheWriterEndsWithoutItAndTheMovieStaysLockedUntilItIsDone) {
  LogCapture log;
  std::atomic<bool> holdTheMovie{false}, held{false};
  std::string movie;
  // One write is held, for as long as the test likes: an end that waits for it does not end first.
  HeldWrite disk([&](const std::string& path) { return holdTheMovie && path == movie && !held.exchange(true); });
  std::shared_ptr<platform::SerialQueue> writingQueue;
  std::thread releaser;
  quitWhileRecording(
      [&] {
        movie = last->temporaryPath;
        // Nothing but the program holds the recording: it goes with the recorder.
        last.reset();
        EXPECT_TRUE(runEventLoopUntil([&] { return countMovieBoxes(movie, "mdat") >= 1; }))
            << "the movie never held a whole fragment";
        // The Temp disk holds the movie's writer from its next write on, past the quit's wait.
        holdTheMovie = true;
        EXPECT_TRUE(runEventLoopUntil([&] { return disk.holding(); })) << "the writer never wrote again";
        writingQueue = main->capture().m_WritingQueue;
        holdTheWriterQueue();
        main->window()->close();
      },
      60, [&] {
        releaser = std::thread([&] {
          EXPECT_TRUE(log.waitForMention("was not saved in time")) << "the program never gave up the movie";
          // The writer's queue goes on only once the window's end has stopped it: the end of the
          // recording it still holds is dropped, as a queue held past the quit's wait drops it.
          const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
          while (!dropsTasks(*writingQueue) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          writer.open();
        });
      });
  if (releaser.joinable()) releaser.join();
  // The program has ended, without waiting for the disk...
  ASSERT_EQ(GlobalVar::sharedInstance().myViewController_Main.load(), nullptr);
  EXPECT_TRUE(disk.holding()) << "the end of the program waited for the disk";
  // ...and a new start cannot take the movie while its writer still works on it.
  EXPECT_FALSE(lockIsFree(movie)) << "the movie's lock went before its writer";
  disk.release();
  // The writer finishes the movie on its own thread, and only then lets go of it.
  ASSERT_TRUE(waitOffTheEventLoopUntil([] { return threadsNamed("AssetWriter") == 0; }))
      << "the movie's writer never ended";
  EXPECT_TRUE(lockIsFree(movie));
  // A finished movie, in Temp for the next start.
  const int file = ::open(movie.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(file, 0);
  EXPECT_EQ(platform::media::cutBackToWholeFragments(file, movie).outcome, platform::media::MovieCutBackOutcome::Whole);
  ::close(file);
  EXPECT_EQ(decodeMessages(movie, "error"), "");
}

TEST_F(RecordingProgram, ABurstOfRecordAndStopGivesExactSerialsAndEveryMovieWhole) {
  // Each Record comes while the movies before are still being finished: the writer's queue is
  // held, as a busy machine holds it, until the last Stop.
  Gate writer;
  writer.hold(*main->capture().m_WritingQueue);
  std::vector<std::string> named;
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(startRecordingFor(6));
    named.push_back(expectedPath());
    press(main->layout().Button_StopRecord);
    ASSERT_TRUE(runEventLoopUntil([&] { return recording()->finishRequested.load(); }));
  }
  writer.open();
  ASSERT_TRUE(runEventLoopUntil([&] { return !main->recorder().hasMovieToSave(); }));
  const std::string extension = std::filesystem::path(named[0]).extension().string();
  std::vector<std::string> expected;
  for (int i = 0; i < 12; ++i) expected.push_back(platform::format("Rec%04d", i) + extension);
  std::vector<std::string> names;
  for (const std::string& path : named) names.push_back(std::filesystem::path(path).filename().string());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(namesIn(outputFolder), expected);
  for (const std::string& name : expected) EXPECT_EQ(decodeMessages(outputFolder + "/" + name, "error"), "") << name;
  EXPECT_TRUE(told.empty());
}

TEST_F(RecordingProgram, ASecondCopyStartedWhileRecordingTouchesNothingSaysSoAndLeavesTheMovieWhole) {
  ASSERT_TRUE(startRecordingFor(45));
  const std::string temp = platform::publicFolder() + "/Temp";
  ASSERT_TRUE(runEventLoopUntil([&] { return platform::fileExists(recording()->temporaryPath); }));
  const std::vector<std::string> tempBefore = namesIn(temp), outputBefore = namesIn(outputFolder);

  // The same user starts Visualizer again (the test's home is the user's).
  QProcess second;
  second.setProcessChannelMode(QProcess::SeparateChannels);
  second.start(VZ_PROGRAM, {"--simulated-devices"});
  ASSERT_TRUE(second.waitForStarted());
  QByteArray said;
  ASSERT_TRUE(runEventLoopUntil([&] {
    said += second.readAllStandardError();
    return said.contains("Visualizer is already running for this user") || second.state() == QProcess::NotRunning;
  })) << said.toStdString();
  ASSERT_TRUE(said.contains("Visualizer is already running for this user")) << said.toStdString();
  // It waits on its alert now; a user's OK ends it, as does this.
  second.kill();
  second.waitForFinished();
  EXPECT_EQ(namesIn(temp), tempBefore);
  EXPECT_EQ(namesIn(outputFolder), outputBefore);

  // The first goes on recording into the same movie, and saves all of it.
  expectTheRecordingGoesOnAndIsSavedWhole();
}

TEST_F(RecordingProgramQuit, CtrlQSavesTheMovie) {
  quitWhileRecording([this] { QTest::keyClick(main->window()->windowHandle(), Qt::Key_Q, Qt::ControlModifier); });
  expectTheMovieSaved();
}

TEST_F(RecordingProgramQuit, ATerminationSignalWhileAnAlertIsOpenSavesTheMovie) {
  // This alert is shown, and waits for the user, as the program's own would.
  platform::Alert::setResponder(nullptr);
  quitWhileRecording([this] {
    onceReady([] { return QApplication::activeModalWidget() != nullptr; }, [] { ::raise(SIGTERM); });
    main->tellUser("A message", "Its details");
  });
  expectTheMovieSaved();
}

// What a killed program left: in the temporary folder, a movie cut in the middle of a fragment,
// one killed in its first second, a finished movie whose copy had failed, and in the output
// folder the hidden copy of a copy the kill cut short.
class RecordingProgramAfterAKill : public RecordingProgram {
 protected:
  void beforeStart() override {
    temp = platform::publicFolder() + "/Temp";
    ASSERT_TRUE(platform::createDirectories(temp + "/Kept"));
    const auto now = std::filesystem::file_time_type::clock::now();
    ASSERT_TRUE(leaveKilledRecording(temp + "/Kept/Rec0009.mov", 1, platform::media::AssetFileType::QuickTimeMovie));
    olderPictures = picturesInFragments(temp + "/Kept/Rec0009.mov", 1);
    std::filesystem::last_write_time(temp + "/Kept/Rec0009.mov", now - std::chrono::minutes(10));
    ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 2));
    newerPictures = picturesInFragments(temp + "/movie.mp4", 1);
    std::filesystem::resize_file(temp + "/movie.mp4", std::filesystem::file_size(temp + "/movie.mp4") - 100);
    std::filesystem::last_write_time(temp + "/movie.mp4", now - std::chrono::minutes(1));
    ASSERT_TRUE(leaveKilledRecording(temp + "/movie_2.mp4", 0));
    const std::string output = platform::documentsFolder();
    ASSERT_TRUE(platform::createDirectories(output));
    ASSERT_TRUE(platform::writeFileAtomically(output + "/.Visualizer-partial-k1LLed", "half a copy"));
  }
  std::string temp;
  int olderPictures = 0, newerPictures = 0;  // in their whole fragments
};

TEST_F(RecordingProgramAfterAKill, TheWholePartsOfTheLeftMoviesAreInTheOutputFolderUnderTheNextNamesAndNothingElse) {
  const std::string older = outputFolder + "/Rec0000.mov", newer = outputFolder + "/Rec0001.mp4";
  // The recovery runs beside the window, and says what it did once it is over.
  ASSERT_TRUE(runEventLoopUntil([&] { return !told.empty(); }));
  EXPECT_EQ(namesIn(outputFolder), (std::vector<std::string>{"Rec0000.mov", "Rec0001.mp4"}));
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"Kept"});
  EXPECT_TRUE(namesIn(temp + "/Kept").empty());
  EXPECT_EQ(decodedPictureCount(older), olderPictures);
  EXPECT_EQ(decodedPictureCount(newer), newerPictures);
  for (const std::string& movie : {older, newer}) EXPECT_EQ(decodeMessages(movie, "error"), "") << movie;
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0],
            "Recordings and snapshots from an earlier session were recovered\n"
            "Visualizer ended while these were being recorded. They are now in the output folder, up to the last "
            "second or two before it ended:\n" + newer + "\n\n"
            "These could not be saved in the output folder earlier and were kept. They are now in the output folder:\n" +
                older);
  // The output list shows them.
  std::vector<std::string> listed;
  const QAbstractItemModel* list = main->layout().TableView_Output->model();
  for (int row = 0; list && row < list->rowCount(); ++row)
    listed.push_back(list->index(row, 0).data(Qt::DisplayRole).toString().toStdString());
  EXPECT_EQ(listed, (std::vector<std::string>{"Rec0000.mov", "Rec0001.mp4"}));
  const auto log = platform::readFile(GlobalVar::sharedInstance().stringOfPath_LogFile.get());
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("Left capture " + temp + "/movie.mp4 recovered as " + newer + ", cut back by"), std::string::npos);
  EXPECT_NE(log->find("Left movie " + temp + "/movie_2.mp4 ended before its first whole second"), std::string::npos);
  EXPECT_NE(log->find("Partial file " + outputFolder + "/.Visualizer-partial-k1LLed"), std::string::npos);
  // The next recording takes the next name and leaves the recovered ones as they are.
  const std::string path = record(30);
  EXPECT_EQ(path, outputFolder + "/Rec0002.mp4");
  EXPECT_EQ(decodedPictureCount(newer), newerPictures);
}

// A movie an earlier run left, and an output folder on a USB stick slow to take it: the window
// is up and answers while the movie is copied, and a quit meanwhile ends the program without
// waiting for the stick, the movie whole in Temp for the next start.
class RecordingProgramRecoveringToASlowStick : public RecordingProgram {
 protected:
  void beforeStart() override {
    temp = platform::publicFolder() + "/Temp";
    stickFolder = platform::documentsFolder();
    ASSERT_TRUE(platform::createDirectories(temp));
    stick = std::make_unique<SmallDisk>(stickFolder, "16m");
    if (!stick->mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
    ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 2));
    left = platform::readFile(temp + "/movie.mp4");
    slow = std::make_unique<HeldSync>([folder = stickFolder](const std::string& path) { return isInFolder(path, folder); });
  }
  std::string temp, stickFolder;
  std::optional<std::string> left;
  std::unique_ptr<SmallDisk> stick;
  std::unique_ptr<HeldSync> slow;
};

TEST_F(RecordingProgramRecoveringToASlowStick, TheWindowAnswersMeanwhileAndAQuitLeavesTheMovieWholeInTemp) {
  QWidget* window = main->window();
  const WindowBusyNotice* notice = nullptr;
  ASSERT_TRUE(runEventLoopUntil([&] {
    notice = window->findChild<WindowBusyNotice*>();
    return notice && notice->isVisible() && slow->holding();
  }));
  EXPECT_TRUE(notice->text().contains("Recordings from an earlier session are being saved")) << notice->text().toStdString();
  // The quit key is served at once, while the stick still holds the copy.
  QTimer::singleShot(0, [window] { QTest::keyClick(window->windowHandle(), Qt::Key_Q, Qt::ControlModifier); });
  QCoreApplication::exec();
  main = nullptr;
  EXPECT_EQ(GlobalVar::sharedInstance().myViewController_Main.load(), nullptr);
  EXPECT_TRUE(slow->holding());
  EXPECT_TRUE(namesIn(stickFolder).empty());
  slow->release();
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"movie.mp4"});
  EXPECT_EQ(platform::readFile(temp + "/movie.mp4"), left);
  const auto dailyLog = platform::readFile(GlobalVar::sharedInstance().stringOfPath_LogFile.get());
  ASSERT_TRUE(dailyLog);
  EXPECT_NE(dailyLog->find("Left capture " + temp + "/movie.mp4 could not be recovered: stopped before it was complete"),
            std::string::npos)
      << *dailyLog;
}

// Whatever becomes of the lock that keeps a second copy out (a folder where its file should be, or
// its file removed while the first copy records), a second copy started during a recording never
// touches the first's movie, and the first saves all of it.
enum class OneCopyLockMishap { AFolderInItsPlace, ItsFileRemovedWhileRecording };

std::string nameOf(OneCopyLockMishap mishap) {
  return mishap == OneCopyLockMishap::AFolderInItsPlace ? "AFolderInItsPlace" : "ItsFileRemoved";
}
void PrintTo(OneCopyLockMishap mishap, std::ostream* out) { *out << nameOf(mishap); }

class RecordingProgramWithoutTheOneCopyLock : public RecordingProgram,
                                              public ::testing::WithParamInterface<OneCopyLockMishap> {
 protected:
  void beforeStart() override {
    lockFile = platform::publicFolder() + "/.Visualizer.lock";
    if (GetParam() == OneCopyLockMishap::AFolderInItsPlace) ASSERT_TRUE(platform::createDirectories(lockFile));
  }
  std::string lockFile;
};

TEST_P(RecordingProgramWithoutTheOneCopyLock, ASecondCopyStartedWhileRecordingLeavesTheMovieWhole) {
  ASSERT_TRUE(startRecordingFor(45));
  const std::string temp = platform::publicFolder() + "/Temp";
  const std::string movie = recording()->temporaryPath;
  ASSERT_TRUE(runEventLoopUntil([&] { return platform::fileExists(movie); }));
  if (GetParam() == OneCopyLockMishap::ItsFileRemovedWhileRecording) ASSERT_TRUE(platform::removeFile(lockFile));
  const std::vector<std::string> outputBefore = namesIn(outputFolder);
  const std::string dailyLog = GlobalVar::sharedInstance().stringOfPath_LogFile.get();

  // The second copy takes a lock of its own, or runs without one, and looks for left movies.
  QProcess second;
  second.start(VZ_PROGRAM, {"--simulated-devices"});
  ASSERT_TRUE(second.waitForStarted());
  // Its recovery says in the daily log what it did with each left movie.
  const bool looked = runEventLoopUntil([&] {
    const auto log = platform::readFile(dailyLog);
    return (log && log->find("Left capture " + movie) != std::string::npos) || second.state() == QProcess::NotRunning;
  });
  second.kill();
  second.waitForFinished();
  ASSERT_TRUE(looked) << "the second copy never got to the left movies";
  const auto log = platform::readFile(dailyLog);
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("Left capture " + movie + " is held by another running Visualizer; it is left alone"),
            std::string::npos)
      << *log;
  if (GetParam() == OneCopyLockMishap::AFolderInItsPlace)
    EXPECT_NE(log->find("The lock " + lockFile + " that keeps a second Visualizer from starting could not be taken"),
              std::string::npos)
        << *log;
  EXPECT_EQ(namesIn(outputFolder), outputBefore);
  EXPECT_TRUE(platform::fileExists(movie));

  // The first goes on recording into its movie, and saves all of it.
  expectTheRecordingGoesOnAndIsSavedWhole();
}

INSTANTIATE_TEST_SUITE_P(Mishaps, RecordingProgramWithoutTheOneCopyLock,
                         ::testing::Values(OneCopyLockMishap::AFolderInItsPlace,
                                           OneCopyLockMishap::ItsFileRemovedWhileRecording),
                         [](const auto& info) { return nameOf(info.param); });

// A quit while the movie is copied to a USB stick that holds the copy past the quit's wait: in
// one of its writes (a slow stick), or in its last sync. The program gives up, leaves nothing of
// the copy behind, says where the movie stays, and has ended: a new start runs at once, while the
// movie's own lock keeps it away from a movie the held copy still reads, and takes the movie once
// the held copy has let go of it.
enum class StickHolds { AWrite, TheLastSync };

std::string nameOf(StickHolds held) { return held == StickHolds::AWrite ? "AWrite" : "TheLastSync"; }
void PrintTo(StickHolds held, std::ostream* out) { *out << nameOf(held); }

class RecordingProgramQuitOnASlowStick : public RecordingProgramQuit, public ::testing::WithParamInterface<StickHolds> {
 protected:
  void beforeStart() override {
    stickFolder = platform::documentsFolder();
    stick = std::make_unique<SmallDisk>(stickFolder, "64m");
    if (!stick->mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
    const auto onTheStick = [folder = stickFolder](const std::string& path) { return isInFolder(path, folder); };
    if (GetParam() == StickHolds::AWrite)
      held = std::make_unique<HeldWrite>(onTheStick);
    else
      held = std::make_unique<HeldSync>(onTheStick);
  }

  // How many lines of the daily log hold the text.
  static int linesMentioning(const std::string& text) {
    const auto log = platform::readFile(GlobalVar::sharedInstance().stringOfPath_LogFile.get());
    int lines = 0;
    for (std::size_t at = log ? log->find(text) : std::string::npos; at != std::string::npos; at = log->find(text, at + 1))
      ++lines;
    return lines;
  }

  std::string stickFolder;
  std::unique_ptr<SmallDisk> stick;
  std::unique_ptr<HeldDiskCalls> held;
};

TEST_P(RecordingProgramQuitOnASlowStick, TheQuitLeavesNothingPartialSaysWhereTheMovieStaysAndANewStartTakesIt) {
  const std::string temp = platform::publicFolder() + "/Temp";
  quitWhileRecording([this] { main->window()->close(); });
  // The program has ended while the stick still holds the copy.
  ASSERT_EQ(GlobalVar::sharedInstance().myViewController_Main.load(), nullptr);
  EXPECT_TRUE(held->holding());
  EXPECT_FALSE(last->savedInOutputFolder);
  const std::string movie = temp + "/movie.mp4";
  EXPECT_TRUE(namesIn(stickFolder).empty());
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"movie.mp4"});
  const std::string notSaved = "Quit: the movie " + named + " was not saved in time; it stays at " + movie;
  EXPECT_EQ(linesMentioning(notSaved), 1);

  // The same user starts Visualizer again (the test's home is the user's).
  QProcess second;
  second.setProcessChannelMode(QProcess::SeparateChannels);
  second.start(VZ_PROGRAM, {"--simulated-devices"});
  ASSERT_TRUE(second.waitForStarted());
  QByteArray said;
  // Whether the new start has written the line in the daily log, once.
  const auto logged = [&](const std::string& line) {
    return runEventLoopUntil([&] {
             said += second.readAllStandardError();
             return linesMentioning(line) > 0 || second.state() == QProcess::NotRunning;
           }) &&
           linesMentioning(line) == 1;
  };
  const std::string recovered = "Left capture " + movie + " recovered as " + stickFolder + "/Rec0000.mp4";
  const std::string looked =
      GetParam() == StickHolds::AWrite
          ? "Left capture " + movie + " is held by another running Visualizer; it is left alone until that "
                                      "Visualizer lets go of it"
          : recovered;
  EXPECT_TRUE(logged(looked)) << looked << "\n" << said.toStdString();
  EXPECT_FALSE(said.contains("already running")) << said.toStdString();

  // The copy the stick lets go of at last names nothing and says nothing more...
  held->release();
  ASSERT_TRUE(runEventLoopUntil([&] { return last->isFinished.load(); }));
  EXPECT_EQ(linesMentioning(notSaved), 1);
  // ...and the new start, still running, takes the movie once this program has let go of it.
  EXPECT_TRUE(logged(recovered)) << recovered << "\n" << said.toStdString();
  second.kill();
  second.waitForFinished();
  EXPECT_EQ(namesIn(stickFolder), std::vector<std::string>{"Rec0000.mp4"});
  EXPECT_EQ(decodeMessages(stickFolder + "/Rec0000.mp4", "error"), "");
  EXPECT_FALSE(platform::fileExists(movie));
}

INSTANTIATE_TEST_SUITE_P(Holds, RecordingProgramQuitOnASlowStick,
                         ::testing::Values(StickHolds::AWrite, StickHolds::TheLastSync),
                         [](const auto& info) { return nameOf(info.param); });
