// Leaving full screen and quitting as a Linux user does, with the keys pressed as the window
// system delivers them, and every way of asking the program to end while an alert, a pop-over
// or the device-search window is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "app/MainViewController.h"
#include "camera/devices/FindDevicesViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/ProgramInput.h"
#include "support/ProgramStart.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"

namespace {

// A key pressed and released in the window, through the window system's path.
void pressKey(QWidget* inWindow, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(inWindow->window()->windowHandle(), key, modifiers);
}

QMessageBox* openAlert() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

// The main window's size each time the main view is told that a resize has ended. Made before the
// program starts, so that it sees each report before the main view's own observer.
class LayoutSizes {
 public:
  LayoutSizes() {
    observers_.add("MyMainViewWindowDidEndLiveResizeNotification", [this](const platform::Notification&) {
      MainViewController* main = GlobalVar::sharedInstance().myViewController_Main;
      sizes.push_back(main ? main->window()->size() : QSize());
    });
  }
  std::vector<QSize> sizes;

 private:
  platform::ObserverSet observers_;
};

// Where the window system sends the keys the user presses: to a sheet of the main window while
// it is open (the device search opens one soon after the start, and on a busy machine it can be
// open for a while), else to the main window.
QWidget* windowWithTheKeys(MainViewController* main) {
  QWidget* sheet = QApplication::activeModalWidget();
  return sheet ? sheet : main;
}

}  // namespace

TEST(FullScreen, TheFirstLayoutIsAtTheFullScreenSizeAndF11LeavesAndEntersIt) {
  LayoutSizes laidOut;
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  QWidget* frame = main->window();
  ASSERT_TRUE(runEventLoopUntil([&] { return !laidOut.sizes.empty(); }));
  const QSize screen = frame->screen()->geometry().size();
  EXPECT_TRUE(frame->isFullScreen());
  EXPECT_EQ(laidOut.sizes.front(), screen);
  EXPECT_EQ(main->layout().nCurrent_ClipViewW_Visualizer, screen.width());

  pressKey(windowWithTheKeys(main), Qt::Key_F11);
  ASSERT_TRUE(runEventLoopUntil([&] { return !frame->isFullScreen() && laidOut.sizes.back() != screen; }));
  EXPECT_EQ(laidOut.sizes.back(), QSize(1280, 800));
  EXPECT_EQ(main->layout().nCurrent_ClipViewW_Visualizer, 1280);

  pressKey(windowWithTheKeys(main), Qt::Key_F11);
  ASSERT_TRUE(runEventLoopUntil([&] { return frame->isFullScreen() && laidOut.sizes.back() == screen; }));
  EXPECT_EQ(main->layout().nCurrent_ClipViewW_Visualizer, screen.width());
}

TEST(Quit, CtrlQInTheMainWindowEndsTheProgram) {
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  LogCapture log;
  EXPECT_TRUE(programEndsAfter([main] { pressKey(main, Qt::Key_Q, Qt::ControlModifier); }));
  EXPECT_TRUE(log.contains("<* Quitting *>"));
}

// How the program is asked to end.
enum class QuitRequest { CtrlQ, Sigterm, Sigint, Sighup, SessionEnd, MainWindowClosed };

std::string nameOf(QuitRequest request) {
  switch (request) {
    case QuitRequest::CtrlQ: return "CtrlQ";
    case QuitRequest::Sigterm: return "Sigterm";
    case QuitRequest::Sigint: return "Sigint";
    case QuitRequest::Sighup: return "Sighup";
    case QuitRequest::SessionEnd: return "SessionEnd";
    case QuitRequest::MainWindowClosed: return "MainWindowClosed";
  }
  return "Unknown";
}

void PrintTo(QuitRequest request, std::ostream* out) { *out << nameOf(request); }

void ask(QuitRequest request, MainViewController* main, QWidget* front) {
  switch (request) {
    case QuitRequest::CtrlQ:
      pressKey(front, Qt::Key_Q, Qt::ControlModifier);
      return;
    case QuitRequest::Sigterm:
      ::raise(SIGTERM);
      return;
    case QuitRequest::Sigint:
      ::raise(SIGINT);
      return;
    case QuitRequest::Sighup:
      ::raise(SIGHUP);
      return;
    case QuitRequest::SessionEnd: {
      // What the session manager sends when the session ends.
      QEvent quit(QEvent::Quit);
      QCoreApplication::sendEvent(qApp, &quit);
      return;
    }
    case QuitRequest::MainWindowClosed:
      main->window()->close();
      return;
  }
}

class QuitWhileAnAlertIsOpen : public ::testing::TestWithParam<QuitRequest> {};

TEST_P(QuitWhileAnAlertIsOpen, TheRequestEndsTheProgram) {
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  bool alertShown = false;
  EXPECT_TRUE(programEndsAfter([&] {
    onceReady([] { return openAlert() != nullptr; }, [&] {
      alertShown = true;
      ask(GetParam(), main, openAlert());
    });
    main->tellUser("A message", "Its details");
  }));
  EXPECT_TRUE(alertShown);
}

INSTANTIATE_TEST_SUITE_P(Requests, QuitWhileAnAlertIsOpen,
                         ::testing::Values(QuitRequest::CtrlQ, QuitRequest::Sigterm, QuitRequest::Sigint,
                                           QuitRequest::Sighup, QuitRequest::SessionEnd,
                                           QuitRequest::MainWindowClosed),
                         [](const ::testing::TestParamInfo<QuitRequest>& info) { return nameOf(info.param); });

TEST(Quit, CtrlQWhileTheCameraMenuIsOpenEndsTheProgram) {
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  main->layout().Button_Menu_Visualizer->show();
  clickButton(main->layout().Button_Menu_Visualizer);
  ASSERT_TRUE(runEventLoopUntil([] { return QApplication::activePopupWidget() != nullptr; }));
  EXPECT_TRUE(programEndsAfter([] { pressKey(QApplication::activePopupWidget(), Qt::Key_Q, Qt::ControlModifier); }));
}

TEST(Quit, ClosingTheMainWindowWhileTheSearchWindowIsOpenEndsTheProgram) {
  platform::media::simulated::unplugAllSimulatedDevices();
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(runEventLoopUntil([] { return visibleSearchWindow() != nullptr; }));
  EXPECT_TRUE(programEndsAfter([main] { main->window()->close(); }));
}

TEST(Quit, CtrlQInTheSearchWindowEndsTheProgram) {
  platform::media::simulated::unplugAllSimulatedDevices();
  ASSERT_NE(startProgram(), nullptr);
  ASSERT_TRUE(runEventLoopUntil([] { return visibleSearchWindow() != nullptr; }));
  EXPECT_TRUE(programEndsAfter([] { pressKey(visibleSearchWindow(), Qt::Key_Q, Qt::ControlModifier); }));
}
