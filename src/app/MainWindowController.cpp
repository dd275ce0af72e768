#include "app/MainWindowController.h"

#include <QCloseEvent>
#include <QEvent>

#include "app/MainViewController.h"
#include "platform/foundation/NotificationCenter.h"

MainWindowController::MainWindowController() : content_(new MainViewController(this)) {
  setCentralWidget(content_);
  resize(1280, 800);
  resizeSettled_.setSingleShot(true);
  resizeSettled_.setInterval(kResizeSettleMs);
  connect(&resizeSettled_, &QTimer::timeout, this, &MainWindowController::windowDidEndLiveResize);
  windowDidLoad();
  content_->viewDidLoad();
}

void MainWindowController::windowDidEndLiveResize() {
  platform::NotificationCenter::defaultCenter().post("MyMainViewWindowDidEndLiveResizeNotification");
}

void MainWindowController::resizeEvent(QResizeEvent* event) {
  WindowController::resizeEvent(event);
  if (isVisible()) resizeSettled_.start();
}

void MainWindowController::showEvent(QShowEvent* event) {
  WindowController::showEvent(event);
  resizeSettled_.start();
}

void MainWindowController::changeEvent(QEvent* event) {
  WindowController::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) resizeSettled_.start();
}

void MainWindowController::closeEvent(QCloseEvent* event) {
  // A request that comes while the first one waits for the recording leaves the closing to it.
  if (content_->isSavingBeforeQuit()) {
    event->ignore();
    return;
  }
  content_->finishRecordingBeforeQuit();
  WindowController::closeEvent(event);
}
