// Under a window manager (run by tests/support/with-window-manager.sh): the settings window is
// never left behind the full-screen main window. Once an alert that opened while it was open has
// been answered, it lies above the main window again, wherever the alert came from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <string>

#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "platform/ui/Alert.h"
#include "support/EventLoop.h"
#include "support/ProgramInput.h"
#include "support/ProgramStart.h"
#include "WindowStacking.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/settings/SettingsViewController.h"

namespace {

// Who the alert belongs to.
enum class AlertOver {
  MainWindow,      // the program's own messages (a recording's end, a snapshot)
  SettingsWindow,  // a question of a settings pane
  NoWindow,        // an alert given no window, as the Export Log pane's
};

std::string nameOf(AlertOver over) {
  switch (over) {
    case AlertOver::MainWindow: return "MainWindow";
    case AlertOver::SettingsWindow: return "SettingsWindow";
    case AlertOver::NoWindow: return "NoWindow";
  }
  return "Unknown";
}

void PrintTo(AlertOver over, std::ostream* out) { *out << nameOf(over); }

SettingsViewController* visibleSettingsWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* settings = qobject_cast<SettingsViewController*>(widget); settings && settings->isVisible()) return settings;
  return nullptr;
}

bool fillsItsScreen(QWidget* window) {
  return window->isFullScreen() && window->screen() && window->frameGeometry() == window->screen()->geometry();
}

class SettingsWindowInSight : public ::testing::TestWithParam<AlertOver> {};

}  // namespace

TEST_P(SettingsWindowInSight, ItIsAboveTheFullScreenMainWindowOnceAnAlertIsAnswered) {
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(runEventLoopUntil([&] {
    return main->capture().cameraPresence == CaptureController::CameraPresence::Running && !visibleSearchWindow();
  }));
  QWidget* mainWindow = main->window();
  ASSERT_TRUE(runEventLoopUntil([&] { return fillsItsScreen(mainWindow); }));

  clickButton(main->layout().Button_Settings);
  SettingsViewController* settings = nullptr;
  ASSERT_TRUE(runEventLoopUntil([&] {
    settings = visibleSettingsWindow();
    return settings && isAbove(settings, mainWindow);
  }));

  AlertAnswer answer;
  answerAlertOnTop([] { return true; }, [] {}, answer);
  switch (GetParam()) {
    case AlertOver::MainWindow:
      main->tellUser("A message", "Its details");
      break;
    case AlertOver::SettingsWindow:
      platform::runAlert({platform::AlertStyle::Warning, "A question", "Its details", {"OK"}}, settings);
      break;
    case AlertOver::NoWindow:
      platform::runAlert({platform::AlertStyle::Warning, "A question", "Its details", {"OK"}});
      break;
  }
  EXPECT_TRUE(answer.wasOnTop);
  EXPECT_TRUE(answer.answered);

  // The window manager has settled what the alert's end brought about once it stacks the settings
  // window above the main window; a bound only a failure reaches ends the wait.
  EXPECT_TRUE(runEventLoopUntil([&] { return settings->isVisible() && isAbove(settings, mainWindow); },
                                std::chrono::seconds(20)))
      << "the settings window is behind the main window";
  EXPECT_TRUE(fillsItsScreen(mainWindow));
}

INSTANTIATE_TEST_SUITE_P(Alerts, SettingsWindowInSight,
                         ::testing::Values(AlertOver::MainWindow, AlertOver::SettingsWindow, AlertOver::NoWindow),
                         [](const ::testing::TestParamInfo<AlertOver>& info) { return nameOf(info.param); });
