#include "app/MainWindowController.h"

#include <QCloseEvent>
#include <QEvent>
#include <QScreen>

#include "app/MainViewController.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/QuitRequest.h"
#include "platform/ui/FullScreen.h"

MainWindowController::MainWindowController() : content_(new MainViewController(this)) {
  setCentralWidget(content_);
  resize(1280, 800);
  resizeSettled_.setSingleShot(true);
  resizeSettled_.setInterval(kResizeSettleMs);
  connect(&resizeSettled_, &QTimer::timeout, this, &MainWindowController::windowDidEndLiveResize);
  fullScreenWait_.setSingleShot(true);
  fullScreenWait_.setInterval(kFullScreenWaitMs);
  connect(&fullScreenWait_, &QTimer::timeout, this, &MainWindowController::layOutFirst);
  windowDidLoad();
  content_->viewDidLoad();
  awaitingFirstFullScreen_ = content_->isEnterFullScreen;
  // Shown at any other size first, the window would flash there before full screen.
  if (awaitingFirstFullScreen_) platform::openInFullScreen(this);
}

void MainWindowController::windowDidEndLiveResize() {
  platform::NotificationCenter::defaultCenter().post("MyMainViewWindowDidEndLiveResizeNotification");
}

void MainWindowController::toggleFullScreen() {
  isFullScreenTheUsers_ = true;
  if (isFullScreen())
    platform::leaveFullScreen(this);
  else
    platform::enterFullScreen(this);
  // An F11 before the start's full-screen size came ends the wait for that size, which the window
  // may now never get: the view is laid out now, and the F11's own resize as any other's.
  if (awaitingFirstFullScreen_) layOutFirst();
}

void MainWindowController::layOutFirst() {
  awaitingFirstFullScreen_ = false;
  fullScreenWait_.stop();
  windowDidEndLiveResize();
}

bool MainWindowController::hasFullScreenSize() const {
  return isFullScreen() && screen() && size() == screen()->geometry().size();
}

void MainWindowController::sizeChanged() {
  if (!isVisible()) return;
  if (hasFullScreenSize()) isFullScreenTheUsers_ = true;
  if (awaitingFirstFullScreen_) {
    if (hasFullScreenSize()) layOutFirst();
    return;
  }
  resizeSettled_.start();
}

void MainWindowController::resizeEvent(QResizeEvent* event) {
  WindowController::resizeEvent(event);
  sizeChanged();
}

void MainWindowController::showEvent(QShowEvent* event) {
  WindowController::showEvent(event);
  if (awaitingFirstFullScreen_) fullScreenWait_.start();
  sizeChanged();
}

void MainWindowController::changeEvent(QEvent* event) {
  WindowController::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) sizeChanged();
}

void MainWindowController::closeEvent(QCloseEvent* event) {
  // A request that comes while the first one waits for the recording leaves the closing to it.
  if (content_->isSavingBeforeQuit()) {
    event->ignore();
    return;
  }
  WindowController::closeEvent(event);
  // The window goes once every event loop has returned (the delegate deletes it then): never
  // under an alert whose loop is still running, whose box it would take with it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Closing the main window quits, also while another window or an alert of the program is open.
  // The quit runs before the window is hidden, so it stays, saying so, while a recording is saved.
  if (!platform::isQuitting()) platform::requestQuit();
}
