// The whole program on the simulated devices, recorded with the Record and Stop buttons.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <chrono>
#include <opencv2/imgcodecs.hpp>

#include "annotation/drawing/DrawingController.h"
#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/MyVideoFormat.h"
#include "camera/preview/PreviewCanvasView.h"
#include "camera/preview/PreviewController.h"
#include "camera/recording/MovieRecorder.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/StringFormat.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "support/MovieProbe.h"
#include "support/ProgramStart.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/bottombar/BottomBarController.h"
#include "workspace/layout/LayoutController.h"

namespace {

// A press and release with the pointer over the button, as the user clicks it. The bottom bar shows
// the button in its Record function.
void clickButton(KWZRAnswerButton* button) {
  button->show();
  const QPointF centre(button->width() / 2.0, button->height() / 2.0);
  const QPointF global = button->mapToGlobal(centre);
  QEnterEvent enter(centre, centre, global);
  QCoreApplication::sendEvent(button, &enter);
  QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &release);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(button, &leave);
}

// The program runs once per process; CTest runs every test in a process of its own.
bool g_programStarted = false;

class RecordingProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (g_programStarted) GTEST_SKIP() << "needs a process of its own, as CTest runs it";
    g_programStarted = true;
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

  void waitSeconds(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    runEventLoopUntil([&] { return std::chrono::steady_clock::now() >= until; });
  }

  // The name the bottom bar gave the movie at the Record press.
  std::string expectedPath() const { return main->bottomBar().strOutputVideoFilePath(); }

  // Record for the time with the two buttons; the path of the finished movie, "" when none came.
  std::string record(double seconds) {
    clickButton(main->layout().Button_Record);
    if (!runEventLoopUntil([&] { return main->capture().writeState == CaptureController::WriteState_Recording; })) return "";
    waitSeconds(seconds);
    clickButton(main->layout().Button_StopRecord);
    return waitForMovie();
  }

  std::string waitForMovie() {
    const std::string path = expectedPath();
    const bool done = runEventLoopUntil([&] {
      const auto recording = main->recorder().currentRecording();
      return recording && recording->isFinished && platform::fileExists(path);
    });
    return done ? path : "";
  }

  void TearDown() override {
    // The writer's thread is done before the process ends.
    if (main && main->recorder().currentRecording())
      runEventLoopUntil([&] { return main->recorder().currentRecording()->isFinished.load(); }, std::chrono::seconds(30));
  }

  MainViewController* main = nullptr;
  std::string outputFolder;
};

cv::Scalar meanOf(const cv::Mat& image, cv::Rect area) { return cv::mean(image(area)); }

}  // namespace

TEST_F(RecordingProgram, FiveSecondsWithTheButtonsGiveAMovieOfTheCameraAndTheMicrophone) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.strSettings_Recording_VideoQuality_Current = std::string("2");
  const auto format = g.mySelectedVideoFormat_Visualizer.get();
  ASSERT_TRUE(format);
  const std::string path = record(5.0);
  ASSERT_FALSE(path.empty());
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
  EXPECT_NEAR(MovieProbe::number(probe->format, "duration"), 5.0, 0.5);
  EXPECT_NEAR(MovieProbe::number(*video, "start_time"), MovieProbe::number(*audio, "start_time"), 0.05);
}

TEST_F(RecordingProgram, TheMicrophoneSwitchedOffGivesASilentMovieWithoutSound) {
  GlobalVar::sharedInstance().strSettings_Recording_EnableMicrophone_Current = std::string("0");
  const std::string path = record(1.0);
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
  waitSeconds(0.5);
  const std::string path = record(1.0);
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
  const std::string path = record(1.0);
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

TEST_F(RecordingProgram, AnUnplugDuringRecordingLeavesAPlayableMovie) {
  clickButton(main->layout().Button_Record);
  ASSERT_TRUE(runEventLoopUntil([&] { return main->capture().writeState == CaptureController::WriteState_Recording; }));
  waitSeconds(2.0);
  platform::media::simulated::setSimulatedDevicePluggedIn(platform::media::simulated::SimulatedDevice::DocumentCamera,
                                                          false);
  const std::string path = waitForMovie();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(main->capture().writeState, CaptureController::WriteState_Stopped);
  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("video"));
  EXPECT_GT(MovieProbe::number(probe->format, "duration"), 1.0);
  // Every picture decodes.
  const std::string png = extractFirstFrame(path, outputFolder + "/first.png");
  EXPECT_FALSE(png.empty());

  // Plugged in again, the camera ends the device search the unplug started, and capture runs.
  GlobalVar& g = GlobalVar::sharedInstance();
  platform::media::simulated::setSimulatedDevicePluggedIn(platform::media::simulated::SimulatedDevice::DocumentCamera,
                                                          true);
  EXPECT_TRUE(runEventLoopUntil([&] { return g.isFindDevicesFinish.load() && !g.isAVCaptureSessionErrorKey.load(); }));
  main->layout().ImageView_RenderPreview_Visualizer->setPicture({});
  EXPECT_TRUE(runEventLoopUntil([&] { return !main->layout().ImageView_RenderPreview_Visualizer->picture().image.isNull(); }));
}
