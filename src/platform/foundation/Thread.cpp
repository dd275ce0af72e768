#include "platform/foundation/Thread.h"

#include <pthread.h>

#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
namespace {

thread_local std::string t_threadName;

struct Running {
  std::thread thread;
  bool finished = false;  // guarded by g_threadsMutex
};

std::mutex g_threadsMutex;
// Never destroyed: a thread still registered at exit must not take the process down with it.
auto& g_threads = *new std::list<std::shared_ptr<Running>>;  // guarded by g_threadsMutex

// Joins threads that have ended so that the list does not grow with every snapshot.
void reapFinishedLocked(std::list<std::shared_ptr<Running>>& reaped) {
  for (auto it = g_threads.begin(); it != g_threads.end();) {
    if ((*it)->finished) {
      reaped.push_back(*it);
      it = g_threads.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

void setCurrentThreadName(const std::string& name) {
  t_threadName = name;
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

const std::string& currentThreadName() { return t_threadName; }

void Thread::start(std::string name, std::function<void()> body) {
  auto running = std::make_shared<Running>();
  std::list<std::shared_ptr<Running>> reaped;
  {
    std::lock_guard lock(g_threadsMutex);
    reapFinishedLocked(reaped);
    g_threads.push_back(running);
    running->thread = std::thread([running, name = std::move(name), body = std::move(body)] {
      setCurrentThreadName(name);
      body();
      std::lock_guard done(g_threadsMutex);
      running->finished = true;
    });
  }
  for (auto& r : reaped) r->thread.join();
}

void Thread::joinAll() {
  for (;;) {
    std::shared_ptr<Running> next;
    {
      std::lock_guard lock(g_threadsMutex);
      if (g_threads.empty()) return;
      next = g_threads.front();
      g_threads.pop_front();
    }
    if (next->thread.get_id() != std::this_thread::get_id()) next->thread.join();
    else next->thread.detach();
  }
}

}  // namespace platform
