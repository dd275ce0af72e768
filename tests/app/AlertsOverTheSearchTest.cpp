// Under a window manager (run by tests/support/with-window-manager.sh): an alert is never left
// beneath the device-search window. An alert that opens over the search window lies above it; a
// search that starts while an alert is open shows its window once the alert is answered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/FindDevicesViewController.h"
#include "camera/recording/MovieRecorder.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "platform/ui/X11Connection.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/ProgramInput.h"
#include "support/ProgramStart.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"

using platform::media::simulated::SimulatedDevice;

namespace {

// The window manager's stacking order of the windows it manages, bottom to top.
std::vector<xcb_window_t> stackingOrder() {
  xcb_connection_t* connection = platform::x11Connection();
  if (!connection) return {};
  static const char kName[] = "_NET_CLIENT_LIST_STACKING";
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr), &std::free);
  if (!atom) return {};
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, platform::x11RootWindow(), atom->atom, XCB_ATOM_WINDOW, 0, 4096),
                             nullptr),
      &std::free);
  if (!reply) return {};
  const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  return {windows, windows + xcb_get_property_value_length(reply.get()) / sizeof(xcb_window_t)};
}

// The window lies above every other window of the program that the window manager stacks.
bool isOnTop(QWidget* window) {
  const std::vector<xcb_window_t> order = stackingOrder();
  const auto at = std::find(order.begin(), order.end(), window->winId());
  if (at == order.end()) return false;
  for (auto above = at + 1; above != order.end(); ++above)
    for (QWidget* other : QApplication::topLevelWidgets())
      if (other->isVisible() && other->internalWinId() == *above) return false;
  return true;
}

// The alert that is showing, or null; the newest modal window may be the search window.
QMessageBox* openAlert() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* alert = qobject_cast<QMessageBox*>(widget); alert && alert->isVisible()) return alert;
  return nullptr;
}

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
  bool wasOnTop = false;
  bool answered = false;
  bool overTheSearchWindow = false;
  // Checked from inside the alert's own loop once the search has started: the window manager has
  // put the alert above every window of the program (a bound only a failure reaches ends the
  // wait), then its button is clicked.
  const auto answerOnTop = [&] {
    onceReady([&] { return openAlert() != nullptr && searchStarted(); }, [&] {
      auto* limit = new QTimer(qApp);
      limit->setSingleShot(true);
      limit->start(std::chrono::seconds(20));
      onceReady([limit] { return isOnTop(openAlert()) || !limit->isActive(); }, [&, limit] {
        limit->deleteLater();
        QMessageBox* alert = openAlert();
        wasOnTop = isOnTop(alert);
        overTheSearchWindow = visibleSearchWindow() != nullptr;
        QObject::connect(alert, &QMessageBox::buttonClicked, [&answered] { answered = true; });
        QTest::mouseClick(alert->buttons().front(), Qt::LeftButton);
        // An alert shut out by another window's modality takes no click: it is closed here so
        // that the test ends.
        QTimer::singleShot(std::chrono::seconds(20), alert, [alert] { alert->reject(); });
      });
    });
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
      ASSERT_TRUE(runEventLoopUntil([&] { return answered; }));
      break;
  }
  EXPECT_TRUE(wasOnTop);
  EXPECT_TRUE(answered);
  // The search looks for the camera once the alert has been answered.
  EXPECT_TRUE(runEventLoopUntil([] { return visibleSearchWindow() != nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Openings, AlertsOverTheSearch,
                         ::testing::Values(Opening::AlertFirst, Opening::SearchWindowFirst,
                                           Opening::RecordingEndsWithTheCamera),
                         [](const ::testing::TestParamInfo<Opening>& info) { return nameOf(info.param); });
