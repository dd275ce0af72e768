#include "platform/foundation/MainThread.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// One lock and condition for every pending hand-off: beginQuit wakes them all at once.
// Never destroyed: a worker may still be waiting when the process exits without quitting, and
// destroying a condition variable with a waiter blocks the exit for ever.
std::mutex& g_handOffMutex = *new std::mutex;
std::condition_variable& g_handOffChanged = *new std::condition_variable;
std::atomic<bool> g_quitting{false};

struct HandOff {
  bool started = false;    // the main thread has begun running the step
  bool finished = false;
  bool abandoned = false;  // the caller gave up because of quit; the step must not run
};

}  // namespace

bool isMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

bool isQuitting() { return g_quitting.load(); }

void beginQuit() {
  {
    std::lock_guard lock(g_handOffMutex);
    g_quitting = true;
  }
  g_handOffChanged.notify_all();
}

bool runOnMainSync(std::function<void()> fn) {
  if (isMainThread()) {
    fn();
    return true;
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || isQuitting()) return false;

  auto state = std::make_shared<HandOff>();
  QMetaObject::invokeMethod(
      app,
      [state, fn = std::move(fn)] {
        {
          std::lock_guard lock(g_handOffMutex);
          if (state->abandoned) return;
          state->started = true;
        }
        fn();
        {
          std::lock_guard lock(g_handOffMutex);
          state->finished = true;
        }
        g_handOffChanged.notify_all();
      },
      Qt::QueuedConnection);

  std::unique_lock lock(g_handOffMutex);
  g_handOffChanged.wait(lock, [&] { return state->finished || (g_quitting && !state->started); });
  if (state->finished) return true;
  state->abandoned = true;
  return false;
}

void runOnMainLater(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

}  // namespace platform
