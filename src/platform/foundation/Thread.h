#pragma once
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// A named one-shot thread. The kernel keeps only 15 characters of a thread's name, so the
// full logical name is kept beside it and is what currentThreadName() answers.
class Thread {
 public:
  // Starts body on a new thread. The handle joins it; dropping the handle leaves the thread to
  // joinAll. Whatever body captured is released before the thread counts as ended.
  static Thread start(std::string name, std::function<void()> body);
  // The same for a thread its owner stops and joins (a queue's worker, a device's producer, a
  // movie writer's own thread), which runs as long as its owner wants: joinAll leaves it to the
  // owner, joinAllWithin counts it as any other.
  static Thread startOwned(std::string name, std::function<void()> body);

  // Waits for every thread started here but the owned ones. Called at quit, after beginQuit(),
  // so that threads blocked on the main thread have been released.
  static void joinAll();
  // Waits for every thread started here, owned ones too, for at most `limit`: false when a
  // thread has not ended by then. A thread the kernel holds (a sync or a write to a slow disk,
  // which cannot be cut short) can be waited for no longer than the disk takes, and cannot be
  // joined at all before. Past the limit it still waits while an UncutWork is under way.
  static bool joinAllWithin(std::chrono::steady_clock::duration limit);

  Thread() = default;
  // Waits until this thread has ended (at once when it has, or when there is none). Called on
  // the thread itself (its last owner let go of it from inside it) it only lets go of it, as a
  // thread cannot wait for itself: whatever the thread still touches must then be owned by the
  // thread, not by the object that held it.
  void join();
  bool hasEnded() const;
  bool wasStarted() const { return running_ != nullptr; }

  struct Running;

 private:
  explicit Thread(std::shared_ptr<Running> running) : running_(std::move(running)) {}
  static Thread startRegistered(std::string name, std::function<void()> body, bool owned);
  std::shared_ptr<Running> running_;
};

// Work that ending the process would cut short and that nothing else can finish later: the
// only copy of a user's movie being written. While one lives, the end's bounded wait
// (Thread::joinAllWithin) waits past its limit, until the work is over. Any thread.
class UncutWork {
 public:
  UncutWork();
  ~UncutWork();
  UncutWork(const UncutWork&) = delete;
  UncutWork& operator=(const UncutWork&) = delete;
};

// The threads one owner starts, joined before what they touch goes: by joinAll, or by the
// destructor at the latest. Threads that have ended are let go at each start, so the set does
// not grow over a long session.
class ThreadSet {
 public:
  ThreadSet() = default;
  ~ThreadSet() { joinAll(); }
  ThreadSet(const ThreadSet&) = delete;
  ThreadSet& operator=(const ThreadSet&) = delete;

  void start(std::string name, std::function<void()> body);
  void joinAll();

 private:
  std::mutex mutex_;
  std::list<Thread> threads_;  // guarded by mutex_
};

// Names the calling thread (kernel name cut to 15 characters, logical name kept whole).
void setCurrentThreadName(const std::string& name);
const std::string& currentThreadName();

}  // namespace platform
