#pragma once
#include <QObject>

class QApplication;

// The application's delegate: colour panels offer opacity, and every request to quit (closing
// the main window, Ctrl+Q, a termination signal, the session's end) goes through terminate,
// which first saves a running recording. Ctrl+Q and F11 stand in for the menu bar's Quit and
// full-screen commands.
class AppDelegate : public QObject {
  Q_OBJECT
 public:
  explicit AppDelegate(QApplication& app);

  void applicationDidFinishLaunching();
  bool applicationShouldTerminateAfterLastWindowClosed();
  void applicationWillTerminate();

  // Ends the program, whatever alert, dialog, pop-over or window is open: a running recording is
  // finished and copied within the bounded wait, the window saying so, then workers waiting for
  // the main thread are released and every running event loop returns, an alert's as well; then
  // the main window closes.
  // Main thread; a second request does nothing more.
  void terminate();

 protected:
  // The session manager ends the program with a quit event: it goes through terminate.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What quitting does before the event loops are left; once, also when the application is
  // left by other means.
  void prepareToQuit();
  static void finishRecordingOfMainView();
  static void toggleFullScreenOfMainWindow();
  bool preparedToQuit_ = false;
  bool terminating_ = false;
};
