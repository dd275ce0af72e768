#pragma once
#include <QObject>
#include <functional>

class QCoreApplication;

namespace platform {

// The commands a desktop's menu bar gives every program, by their keys: Ctrl+Q quits, F11 leaves
// full screen and enters it again. They are taken from every window of the program before any
// widget sees them, so they work as well while an alert, a dialog or a pop-over holds the
// keyboard. Main thread; made once, living as long as the application.
class ApplicationKeyCommands : public QObject {
  Q_OBJECT
 public:
  struct Commands {
    std::function<void()> quit;
    std::function<void()> toggleFullScreen;
  };
  ApplicationKeyCommands(QCoreApplication& app, Commands commands);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Commands commands_;
};

}  // namespace platform
