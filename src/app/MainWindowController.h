#pragma once
#include <QTimer>

#include "app/WindowController.h"

class MainViewController;

// The main window; its content is the main view.
class MainWindowController : public WindowController {
  Q_OBJECT
 public:
  MainWindowController();
  MainViewController* contentViewController() const { return content_; }

  // A resize counts as ended once the window has kept its size this long.
  static constexpr int kResizeSettleMs = 250;

  // Posts "MyMainViewWindowDidEndLiveResizeNotification" on the main thread.
  void windowDidEndLiveResize();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Closing the window quits: a recording is saved first, the window staying meanwhile.
  void closeEvent(QCloseEvent* event) override;

 private:
  MainViewController* content_;
  // Qt reports every step of a resize and no end: the end is when the steps stop. Showing the
  // window and entering full screen count as a resize too, so the view gets its first layout.
  QTimer resizeSettled_;
};
