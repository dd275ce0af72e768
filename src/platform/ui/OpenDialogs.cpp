#include "platform/ui/OpenDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

#include "platform/foundation/MainThread.h"

namespace platform {

namespace {

// Watches dialogs closing, and runs its step once none is left; it goes with its context.
class AfterDialogs : public QObject {
 public:
  AfterDialogs(QObject* context, std::function<void()> step) : QObject(context), step_(std::move(step)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A dialog is still visible while its hide is delivered: the check follows it.
    if (event->type() == QEvent::Hide && qobject_cast<QDialog*>(watched))
      QTimer::singleShot(0, this, [this] {
        if (isDialogOpen()) return;
        qApp->removeEventFilter(this);
        if (!isQuitting()) step_();
        deleteLater();
      });
    return false;
  }

 private:
  std::function<void()> step_;
};

}  // namespace

bool isDialogOpen() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<QDialog*>(widget) && widget->isVisible()) return true;
  return false;
}

void afterOpenDialogs(QObject* context, std::function<void()> step) {
  if (!isDialogOpen()) {
    step();
    return;
  }
  new AfterDialogs(context, std::move(step));
}

}  // namespace platform
