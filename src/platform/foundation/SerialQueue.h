#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// A named serial queue: one worker thread runs the tasks in the order they were queued.
// Stopping (or destroying) the queue lets the running task finish and drops the rest; a
// caller waiting in sync() for a dropped task is released.
class SerialQueue {
 public:
  explicit SerialQueue(std::string name);
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  void async(std::function<void()> task);
  // Waits until the task has run. Returns false when it was dropped because the queue stopped.
  // Called from the queue's own worker, it runs the task inline instead of deadlocking.
  bool sync(std::function<void()> task);

  void stop();
  bool isCurrent() const;
  const std::string& name() const { return name_; }

 private:
  void run();

  const std::string name_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> tasks_;  // guarded by mutex_
  bool stopping_ = false;                    // guarded by mutex_
  std::thread worker_;
  std::atomic<std::thread::id> workerId_{};
};

}  // namespace platform
