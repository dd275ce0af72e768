#pragma once
#include <QTimer>

#include "app/WindowController.h"

class MainViewController;

// The main window; its content is the main view. Closing it quits the program.
class MainWindowController : public WindowController {
  Q_OBJECT
 public:
  MainWindowController();
  MainViewController* contentViewController() const { return content_; }

  // A resize counts as ended once the window has kept its size this long.
  static constexpr int kResizeSettleMs = 250;
  // How long the first layout waits for the full-screen size the view asked for at start; a
  // window manager that declines (or never answers) then gets the view laid out at whatever
  // size the window has.
  static constexpr int kFullScreenWaitMs = 3000;

  // Posts "MyMainViewWindowDidEndLiveResizeNotification" on the main thread.
  void windowDidEndLiveResize();
  // Leaves full screen, or enters it (F11).
  void toggleFullScreen();
  // Full screen is the user's to leave and enter once the window has been there at its screen's
  // size since it opened, or the user has left or entered it, whichever comes first: an F11 can
  // come before the window manager has given the window its full-screen size.
  bool isFullScreenTheUsers() const { return isFullScreenTheUsers_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Closing the window quits: a recording is saved first, the window staying meanwhile.
  void closeEvent(QCloseEvent* event) override;

 private:
  // A new size or window state: the end of the resize is reported as below.
  void sizeChanged();
  bool hasFullScreenSize() const;
  // The view's first layout, at the size the window has now; the wait for full screen ends.
  void layOutFirst();

  MainViewController* content_;
  // Qt reports every step of a resize and no end: the end is when the steps stop. Showing the
  // window and entering full screen count as a resize too, so the view gets its first layout.
  QTimer resizeSettled_;
  // While the view's request for full screen at start is pending, the steps towards it (the
  // window shown at its windowed size, a window manager's first placement) are not laid out:
  // the first layout is at the first full-screen size, reported at once, or at an F11 that comes
  // before it, or when the wait runs out.
  bool awaitingFirstFullScreen_ = false;
  QTimer fullScreenWait_;
  bool isFullScreenTheUsers_ = false;
};
