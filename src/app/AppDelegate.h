#pragma once
#include <QObject>

class QApplication;

// The application's delegate: colour panels offer opacity, closing the last window quits, and
// quitting (also by a termination signal or the session's end) first saves a running recording.
class AppDelegate : public QObject {
  Q_OBJECT
 public:
  explicit AppDelegate(QApplication& app);

  void applicationDidFinishLaunching();
  bool applicationShouldTerminateAfterLastWindowClosed();
  void applicationWillTerminate();

 private:
  static void finishRecordingOfMainView();
};
