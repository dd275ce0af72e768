// On an X server under a window manager (tests/support/with-window-manager.sh): the window manager
// gives the main window its full-screen size some time after the program asked, and a busy
// machine runs the start's own step into full screen (on a thread of its own, then on the main
// thread) later still. An F11 the user presses before either is the user's: the step, coming
// after it, leaves the window where the user put it, and the view is not left waiting for a
// full-screen size the user asked away.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "app/MainViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/EventLoop.h"
#include "support/ProcessThreads.h"
#include "support/ProgramStart.h"
#include "WindowStacking.h"

namespace {

// The start's step into full screen (the kernel keeps 15 characters of its thread's name).
constexpr char kStartsFullScreenStep[] = "threadName_Ente";

}  // namespace

TEST(F11DuringStart, TheViewIsLaidOutAtOnceAndTheStartsLaterFullScreenStepDoesNotUndoIt) {
  // Made before the program starts, so that no report of a layout comes before it.
  int layouts = 0;
  platform::ObserverSet observers;
  observers.add("MyMainViewWindowDidEndLiveResizeNotification", [&](const platform::Notification&) { ++layouts; });
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  QWidget* window = main->window();
  // The step waits for the main thread, which has run no event loop yet. The window manager's
  // full-screen size has mostly not been seen yet either, but Qt may take it in while it shows
  // the window: then the F11 comes after it, which the step leaves alone as well.
  ASSERT_TRUE(waitOffTheEventLoopUntil([] { return threadsNamed(kStartsFullScreenStep) == 1; }));
  ASSERT_TRUE(window->isFullScreen());
  // The click lets the event loop run after the press, the step too when it comes then.
  QTest::keyClick(window->windowHandle(), Qt::Key_F11);
  // Until now the view waited for the full-screen size (unless Qt took it in while showing the
  // window, which laid the view out then). Leaving, the window may never get that size: the F11
  // ends the wait, and the view is laid out by the time the F11 has been handled.
  EXPECT_GT(layouts, 0) << "the view still waits for the full-screen size the F11 asked away";

  ASSERT_TRUE(runEventLoopUntil([] { return threadsNamed(kStartsFullScreenStep) == 0; }));
  ASSERT_TRUE(runPostedEvents());
  // Qt learns the window manager's state of the window from the server, where the full-screen
  // state asked for when the window was shown can still stand a moment after the F11 asked it
  // away: Qt shows it again until the manager's answer to the F11 comes. Once the manager has
  // taken it away, nothing of the start's can bring it back, and Qt reads it so.
  EXPECT_TRUE(runEventLoopUntil([&] {
    return !isFullScreenOnTheServer(window) && !window->isFullScreen() && window->size() == QSize(1280, 800);
  })) << "at " << window->width() << "x" << window->height() << (window->isFullScreen() ? ", full screen" : "")
      << (isFullScreenOnTheServer(window) ? ", full screen on the server" : "");
}
