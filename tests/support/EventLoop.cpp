/*
 * Polls a condition against a steady-clock deadline, either turning the Qt event loop between
 * checks or only sleeping. Waiting for posted events reuses the first by queueing a marker and
 * polling for it.
 */
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>

bool runEventLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // Asks once more, since the condition may have come true after the loop's test.
    if (std::chrono::steady_clock::now() > deadline) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Keeps the loop from spinning when no events are pending.
    QThread::msleep(1);
  }
  return true;
}

bool waitOffTheEventLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return done();
    QThread::msleep(1);
  }
  return true;
}

bool runPostedEvents() {
  // Posted events are handled in the order they were posted: one posted now comes last.
  bool reached = false;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
  return runEventLoopUntil([&] { return reached; });
}
