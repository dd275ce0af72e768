#include "app/AppDelegate.h"

#include <QApplication>
#include <opencv2/core/utility.hpp>

#include "app/MainViewController.h"
#include "app/MainWindowController.h"
#include "platform/foundation/InstanceLock.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/QuitRequest.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/TerminationSignals.h"
#include "platform/ui/ApplicationKeyCommands.h"
#include "platform/ui/ColorPanel.h"
#include "state/GlobalVar.h"

AppDelegate::AppDelegate(QApplication& app) : QObject(&app) {
  app.setQuitOnLastWindowClosed(false);
  connect(&app, &QGuiApplication::lastWindowClosed, this, [this] {
    if (applicationShouldTerminateAfterLastWindowClosed()) terminate();
  });
  // Emitted once every event loop has returned: the main window goes (and everything the main
  // view owns) only then, never under an alert or a dialog whose loop is still on the stack.
  connect(&app, &QCoreApplication::aboutToQuit, this, [this] {
    prepareToQuit();
    MainViewController* main = GlobalVar::sharedInstance().myViewController_Main;
    if (main) {
      main->window()->hide();
      main->closeCameraAndMicrophone();
    }
    // The program has shown its end and let go of its devices: a new start runs from now on,
    // also while what goes below waits (a bounded while) for work a slow disk holds. The movies
    // and snapshots that work touches keep their own locks, which a new start's recovery respects.
    platform::releaseInstanceLock();
    if (main) delete main->window();
  });
  // A session that ends asks first: a running recording is saved while it still can be.
  connect(&app, &QGuiApplication::commitDataRequest, this, [] { finishRecordingOfMainView(); });
  app.installEventFilter(this);
  platform::setQuitHandler([this] { terminate(); });
  new platform::ApplicationKeyCommands(app, {.quit = [] { platform::requestQuit(); },
                                             .toggleFullScreen = [] { toggleFullScreenOfMainWindow(); }});
  platform::quitOnTerminationSignals();
}

void AppDelegate::finishRecordingOfMainView() {
  if (MainViewController* main = GlobalVar::sharedInstance().myViewController_Main) main->finishRecordingBeforeQuit();
}

void AppDelegate::toggleFullScreenOfMainWindow() {
  MainViewController* main = GlobalVar::sharedInstance().myViewController_Main;
  if (auto* window = main ? qobject_cast<MainWindowController*>(main->window()) : nullptr) window->toggleFullScreen();
}

void AppDelegate::applicationDidFinishLaunching() {
  platform::ColorPanel::setIgnoresAlpha(false);
  // The live picture is scaled on its own task 30 times a second, beside the camera's, the
  // recorder's and the window's threads. OpenCV spreading each call over a pool of spinning
  // workers costs about half as much CPU again as the call itself and gains nothing the frame
  // rate needs, so every OpenCV call runs on the thread that makes it.
  cv::setNumThreads(1);
  // The X11 platform merges the pointer moves that queue up while the main thread is busy into
  // the last one, so a quick stroke drawn then loses its corners. Every position is kept. The
  // platform sets its default while the application object is made, so it is undone here,
  // after that; it is read at each event.
  QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() {
  platform::systemLog("<* applicationShouldTerminateAfterLastWindowClosed *>");
  return true;
}

void AppDelegate::applicationWillTerminate() { finishRecordingOfMainView(); }

void AppDelegate::prepareToQuit() {
  if (std::exchange(preparedToQuit_, true)) return;
  // Release every worker waiting for the main thread before the wait below holds it.
  platform::beginQuit();
  applicationWillTerminate();
}

void AppDelegate::terminate() {
  if (std::exchange(terminating_, true)) return;
  platform::systemLog("<* Quitting *>");
  // A running recording is saved first, while the main thread still serves the movie's end and
  // the window can say what it waits for.
  finishRecordingOfMainView();
  prepareToQuit();
  // Every running event loop returns: an open alert's or dialog's first, then the application's.
  // One that starts later returns at once, and main() does not start the application's loop
  // when this came before it.
  QCoreApplication::exit(0);
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
    terminate();
    return true;
  }
  return false;
}
