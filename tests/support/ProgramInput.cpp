/*
 * Lets a test act as the user of the running program: it sends a button synthetic pointer events,
 * polls for a condition from the event loop, runs the loop with a time limit, and answers alerts
 * through a responder. It all happens on the thread of the event loop.
 */
#include "support/ProgramInput.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTimer>

#include "camera/devices/FindDevicesViewController.h"
#include "platform/ui/Alert.h"
#include "workspace/KWZRAnswerButton.h"

void clickButton(KWZRAnswerButton* button) {
  const QPointF centre(button->width() / 2.0, button->height() / 2.0);
  const QPointF global = button->mapToGlobal(centre);
  // Sent directly and in the order a real pointer causes: enter, press, release, leave. The button
  // has handled one event before the next is made.
  QEnterEvent enter(centre, centre, global);
  QCoreApplication::sendEvent(button, &enter);
  QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &press);
  // The last button argument is the state after the event, so a release names the left button but
  // holds none.
  QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &release);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(button, &leave);
}

void onceReady(std::function<bool()> ready, std::function<void()> then) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, ready = std::move(ready), then = std::move(then)] {
    if (!ready()) return;
    // Stopped before then() runs, because then() may turn an event loop of its own, where another
    // tick would call it a second time.
    poll->stop();
    poll->deleteLater();
    then();
  });
  poll->start(10);
}

bool programEndsAfter(const std::function<void()>& ask) {
  bool forced = false;
  // Queued rather than called, so that ask runs inside exec(): a quit asked for before the loop
  // starts would have no effect.
  QTimer::singleShot(0, ask);
  // Only a failure reaches this bound.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&forced] {
    forced = true;
    QCoreApplication::exit(1);
  });
  guard.start(std::chrono::minutes(1));
  const int status = QApplication::exec();
  return !forced && status == 0;
}

FindDevicesViewController* visibleSearchWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<FindDevicesViewController*>(widget); window && window->isVisible()) return window;
  return nullptr;
}

AlertsTold::AlertsTold() {
  platform::Alert::setResponder([this](const platform::Alert& alert) {
    texts.push_back(alert.messageText.toStdString() + "\n" + alert.informativeText.toStdString());
    return platform::Alert::kFirstButtonReturn;
  });
}

// The responder holds a pointer to this object, so it must not outlive it.
AlertsTold::~AlertsTold() { platform::Alert::setResponder(nullptr); }
