#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/foundation/Thread.h"

namespace platform {

// A named serial queue: one worker thread runs the tasks in the order they were queued.
// Stopping (or destroying) the queue lets the running task finish and drops the rest, but for
// those queued to run all the same, which the worker runs before it ends; a caller waiting in
// sync() for a dropped task is released. A task may destroy its own queue: the worker then ends
// after that task (and those that run all the same).
class SerialQueue {
 public:
  explicit SerialQueue(std::string name);
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  void async(std::function<void()> task);
  // Queues a task as async() does, which stopping the queue does not drop: the worker runs it in
  // its turn, after the task it is running, and ends only then (stop() waits for it, stopWithin()
  // as long as its limit). For work nothing else would do once the queue has stopped. On a queue
  // whose worker has ended already, the task runs at once on the caller's thread.
  void asyncEvenIfStopped(std::function<void()> task);
  // Waits until the task has run. Returns false when it was dropped because the queue stopped.
  // Called from the queue's own worker, it runs the task inline instead of deadlocking.
  bool sync(std::function<void()> task);

  void stop();
  // Stops as stop() does, but waits for the running task only up to `limit`: false when it still
  // runs then (held by a slow disk), left to end by itself with what it holds, and counted by the
  // end of the process (Thread::joinAllWithin); the queue waits for it no more, also when it goes.
  bool stopWithin(std::chrono::steady_clock::duration limit);
  bool isCurrent() const;
  const std::string& name() const;

  struct State;

 private:
  // Marks the queue stopping and drops the tasks not started, but those that run all the same.
  void dropTasks();
  void enqueue(std::function<void()> task, bool evenIfStopped);

  // Shared with the worker, which keeps it for as long as it runs: a task that destroys the
  // queue leaves the worker its tasks and lock.
  std::shared_ptr<State> state_;
  Thread worker_;
};

}  // namespace platform
