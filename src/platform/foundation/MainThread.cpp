#include "platform/foundation/MainThread.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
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

// Steps handed to the main thread wait in this queue, under a lock of ours, and Qt's posted
// event only says that one is due: whatever the handing thread wrote before is then seen to
// reach the main thread by a thread checker, which cannot see Qt's own queue locks.
// Never destroyed, for the reason above.
std::mutex& g_stepsMutex = *new std::mutex;
auto& g_steps = *new std::deque<std::function<void()>>;  // guarded by g_stepsMutex

void runPostedStep() {
  std::function<void()> step;
  {
    std::lock_guard lock(g_stepsMutex);
    if (g_steps.empty()) return;
    step = std::move(g_steps.front());
    g_steps.pop_front();
  }
  step();
}

void postStep(QCoreApplication& app, std::function<void()> step) {
  {
    std::lock_guard lock(g_stepsMutex);
    g_steps.push_back(std::move(step));
  }
  QMetaObject::invokeMethod(&app, [] { runPostedStep(); }, Qt::QueuedConnection);
}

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
  postStep(*app, [state, fn = std::move(fn)] {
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
  });

  std::unique_lock lock(g_handOffMutex);
  g_handOffChanged.wait(lock, [&] { return state->finished || (g_quitting && !state->started); });
  if (state->finished) return true;
  state->abandoned = true;
  return false;
}

void runOnMainLater(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  postStep(*app, std::move(fn));
}

}  // namespace platform
