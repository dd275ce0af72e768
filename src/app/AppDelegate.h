#pragma once
#include <QObject>

class QApplication;

// The application's delegate: colour panels offer opacity, and closing the last window quits.
class AppDelegate : public QObject {
  Q_OBJECT
 public:
  explicit AppDelegate(QApplication& app);

  void applicationDidFinishLaunching();
  bool applicationShouldTerminateAfterLastWindowClosed();
  void applicationWillTerminate();
};
