// Under a window manager (run by tests/support/with-window-manager.sh): an alert is never left
// beneath the device-search window. An alert that opens over the search window lies above it; a
// search that starts while an alert is open shows its window once the alert is answered.
#include <gtest/gtest.h>

#include <string>

#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/FindDevicesViewController.h"
#include "camera/recording/MovieRecorder.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/ProgramInput.h"
#include "support/ProgramStart.h"
#include "WindowStacking.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"

using platform::media::simulated::SimulatedDevice;

namespace {

enum class Opening { AlertFirst, SearchWindowFirst, RecordingEndsWithTheCamera };

std::string nameOf(Opening opening) {
  switch (opening) {
    case Opening::AlertFirst: return "AlertFirst";
    case Opening::SearchWindowFirst: return "SearchWindowFirst";
    case Opening::RecordingEndsWithTheCamera: return "RecordingEndsWithTheCamera";
  }
  return "Unknown";
}

void PrintTo(Opening opening, std::ostream* out) { *out << nameOf(opening); }

class AlertsOverTheSearch : public ::testing::TestWithParam<Opening> {};

}  // namespace

TEST_P(AlertsOverTheSearch, TheAlertIsOnTopAndCanBeAnswered) {
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(runEventLoopUntil([&] {
    return main->capture().cameraPresence == CaptureController::CameraPresence::Running && !visibleSearchWindow();
  }));
  const auto unplug = [] { platform::media::simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, false); };

  LogCapture log;
  // The search has started: its window shows, or waits for the open alert.
  const auto searchStarted = [&] {
    return visibleSearchWindow() != nullptr ||
           log.contains("<* The device search opens once the open alert is answered *>");
  };
  AlertAnswer answer;
  bool overTheSearchWindow = false;
  // Once the search has started.
  const auto answerOnTop = [&] {
    answerAlertOnTop([&] { return searchStarted(); }, [&] { overTheSearchWindow = visibleSearchWindow() != nullptr; },
                     answer);
  };

  switch (GetParam()) {
    case Opening::AlertFirst:
      // The search starts while the alert waits, and waits for it.
      onceReady([] { return openAlert() != nullptr; }, unplug);
      answerOnTop();
      main->tellUser("A message", "Its details");
      EXPECT_FALSE(overTheSearchWindow);
      break;
    case Opening::SearchWindowFirst:
      unplug();
      ASSERT_TRUE(runEventLoopUntil([] { return visibleSearchWindow() != nullptr; }));
      answerOnTop();
      main->tellUser("A message", "Its details");
      EXPECT_TRUE(overTheSearchWindow);
      break;
    case Opening::RecordingEndsWithTheCamera:
      main->layout().Button_Record->show();
      clickButton(main->layout().Button_Record);
      ASSERT_TRUE(runEventLoopUntil([&] {
        const auto recording = main->recorder().currentRecording();
        return recording && recording->offeredVideoFrames >= 30;
      }));
      // The recording's end is told in an alert of its own once the movie is saved, before or
      // after the search has started.
      answerOnTop();
      unplug();
      ASSERT_TRUE(runEventLoopUntil([&] { return answer.answered; }));
      break;
  }
  EXPECT_TRUE(answer.wasOnTop);
  EXPECT_TRUE(answer.answered);
  // The search looks for the camera once the alert has been answered.
  EXPECT_TRUE(runEventLoopUntil([] { return visibleSearchWindow() != nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Openings, AlertsOverTheSearch,
                         ::testing::Values(Opening::AlertFirst, Opening::SearchWindowFirst,
                                           Opening::RecordingEndsWithTheCamera),
                         [](const ::testing::TestParamInfo<Opening>& info) { return nameOf(info.param); });
