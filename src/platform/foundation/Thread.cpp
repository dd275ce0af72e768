#include "platform/foundation/Thread.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <thread>

namespace platform {

struct Thread::Running {
  explicit Running(bool ownedThread) : owned(ownedThread) {}
  const bool owned;       // its owner joins it, not joinAll
  std::mutex joinMutex;   // one joiner at a time
  std::thread thread;     // guarded by joinMutex once started
  bool finished = false;  // guarded by g_threadsMutex
};

namespace {

thread_local std::string t_threadName;

std::mutex g_threadsMutex;
// Never destroyed: a thread still registered at exit must not take the process down with it.
auto* g_threads = new std::list<std::shared_ptr<Thread::Running>>;  // guarded by g_threadsMutex
// Told whenever a thread or an UncutWork ends; never destroyed, for the same reason.
auto* g_threadEnded = new std::condition_variable;
int g_uncutWorks = 0;  // guarded by g_threadsMutex

// A process forked from this one (a second process a test starts) has none of its threads but
// the forking one: there the registry starts again, empty, the parent's entries forgotten
// without a join (a new thread of the child may take the place of one of them, and joining that
// would wait for it for ever), and so does the signal no waiter of the child waits for. The
// registry's lock is held across the fork, so that no thread the child lacks holds it there.
void lockBeforeFork() { g_threadsMutex.lock(); }
void unlockAfterFork() { g_threadsMutex.unlock(); }
void forgetTheParentsThreads() {
  g_threads = new std::list<std::shared_ptr<Thread::Running>>;
  g_threadEnded = new std::condition_variable;
  g_threadsMutex.unlock();
}
[[maybe_unused]] const int g_forkHandlers = pthread_atfork(lockBeforeFork, unlockAfterFork, forgetTheParentsThreads);

void joinOrLetGo(std::thread& thread) {
  if (!thread.joinable()) return;
  if (thread.get_id() == std::this_thread::get_id())
    thread.detach();
  else
    thread.join();
}

void joinRunning(Thread::Running& running) {
  std::lock_guard lock(running.joinMutex);
  joinOrLetGo(running.thread);
}

// Joins threads that have ended so that the list does not grow with every snapshot.
void reapFinishedLocked(std::list<std::shared_ptr<Thread::Running>>& reaped) {
  for (auto it = g_threads->begin(); it != g_threads->end();) {
    if ((*it)->finished) {
      reaped.push_back(*it);
      it = g_threads->erase(it);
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

Thread Thread::start(std::string name, std::function<void()> body) {
  return startRegistered(std::move(name), std::move(body), false);
}

Thread Thread::startOwned(std::string name, std::function<void()> body) {
  return startRegistered(std::move(name), std::move(body), true);
}

Thread Thread::startRegistered(std::string name, std::function<void()> body, bool owned) {
  auto running = std::make_shared<Running>(owned);
  std::list<std::shared_ptr<Running>> reaped;
  {
    std::lock_guard lock(g_threadsMutex);
    reapFinishedLocked(reaped);
    g_threads->push_back(running);
    std::lock_guard joinLock(running->joinMutex);
    running->thread = std::thread([running = running.get(), name = std::move(name), body = std::move(body)]() mutable {
      setCurrentThreadName(name);
      {
        const std::function<void()> run = std::move(body);
        run();
      }
      {
        std::lock_guard done(g_threadsMutex);
        running->finished = true;
      }
      g_threadEnded->notify_all();
    });
  }
  for (auto& r : reaped) joinRunning(*r);
  return Thread(std::move(running));
}

void Thread::join() {
  if (running_) joinRunning(*running_);
}

bool Thread::hasEnded() const {
  if (!running_) return true;
  std::lock_guard lock(g_threadsMutex);
  return running_->finished;
}

void Thread::joinAll() {
  for (;;) {
    std::shared_ptr<Running> next;
    {
      std::lock_guard lock(g_threadsMutex);
      const auto found = std::find_if(g_threads->begin(), g_threads->end(), [](const auto& r) { return !r->owned; });
      if (found == g_threads->end()) return;
      next = *found;
      g_threads->erase(found);
    }
    joinRunning(*next);
  }
}

bool Thread::joinAllWithin(std::chrono::steady_clock::duration limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::shared_ptr<Running> next;
    {
      std::unique_lock lock(g_threadsMutex);
      if (g_threads->empty()) return true;
      next = g_threads->front();
      // One that has not ended stays registered: it is no one's to join before it ends.
      if (!g_threadEnded->wait_until(lock, until, [&] { return next->finished; })) {
        g_threadEnded->wait(lock, [&] { return next->finished || g_uncutWorks == 0; });
        if (!next->finished) return false;
      }
      g_threads->remove(next);
    }
    joinRunning(*next);
  }
}

UncutWork::UncutWork() {
  std::lock_guard lock(g_threadsMutex);
  ++g_uncutWorks;
}

UncutWork::~UncutWork() {
  {
    std::lock_guard lock(g_threadsMutex);
    --g_uncutWorks;
  }
  g_threadEnded->notify_all();
}

void ThreadSet::start(std::string name, std::function<void()> body) {
  Thread started = Thread::start(std::move(name), std::move(body));
  std::list<Thread> ended;
  {
    std::lock_guard lock(mutex_);
    for (auto it = threads_.begin(); it != threads_.end();) {
      if (it->hasEnded()) ended.splice(ended.end(), threads_, it++);
      else ++it;
    }
    threads_.push_back(std::move(started));
  }
  for (Thread& thread : ended) thread.join();
}

void ThreadSet::joinAll() {
  for (;;) {
    Thread next;
    {
      std::lock_guard lock(mutex_);
      if (threads_.empty()) return;
      next = std::move(threads_.front());
      threads_.pop_front();
    }
    next.join();
  }
}

}  // namespace platform
