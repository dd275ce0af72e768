#include "platform/foundation/SerialQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

#include "platform/foundation/Thread.h"

namespace platform {

struct SerialQueue::State {
  explicit State(std::string queueName) : name(std::move(queueName)) {}

  struct Task {
    std::function<void()> run;
    bool evenIfStopped = false;  // not dropped when the queue stops
  };

  const std::string name;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Task> tasks;  // guarded by mutex
  bool stopping = false;   // guarded by mutex
  bool ended = false;      // the worker has run its last task; guarded by mutex
  std::atomic<std::thread::id> workerId{};
};

namespace {

void runTasks(SerialQueue::State& state) {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(state.mutex);
      state.changed.wait(lock, [&] { return state.stopping || !state.tasks.empty(); });
      // Once stopping, only the tasks that run all the same are left; with none, the worker
      // ends, and nothing is queued from then on.
      if (state.tasks.empty()) {
        state.ended = true;
        return;
      }
      task = std::move(state.tasks.front().run);
      state.tasks.pop_front();
    }
    task();
  }
}

void run(SerialQueue::State& state) {
  state.workerId = std::this_thread::get_id();
  runTasks(state);
  state.changed.notify_all();
}

}  // namespace

SerialQueue::SerialQueue(std::string name) : state_(std::make_shared<State>(std::move(name))) {
  // Counted by the end of the process as any thread: a task still running then (held by a
  // slow disk) must not run on while the process tears down.
  worker_ = Thread::startOwned(state_->name, [state = state_] { run(*state); });
}

SerialQueue::~SerialQueue() { stop(); }

void SerialQueue::dropTasks() {
  std::deque<State::Task> dropped;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    std::deque<State::Task> kept;
    for (State::Task& task : state_->tasks) (task.evenIfStopped ? kept : dropped).push_back(std::move(task));
    state_->tasks.swap(kept);
  }
  state_->changed.notify_all();
  // Dropped tasks are destroyed here, outside the lock: their sync() callers wake up.
  dropped.clear();
}

void SerialQueue::stop() {
  dropTasks();
  // A task that stops its own queue cannot wait for itself.
  worker_.join();
}

bool SerialQueue::stopWithin(std::chrono::steady_clock::duration limit) {
  dropTasks();
  bool ended = isCurrent();
  if (!ended) {
    std::unique_lock lock(state_->mutex);
    ended = state_->changed.wait_for(lock, limit, [&] { return state_->ended; });
  }
  if (ended)
    worker_.join();
  else
    worker_ = Thread();
  return ended;
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == state_->workerId.load(); }

const std::string& SerialQueue::name() const { return state_->name; }

void SerialQueue::async(std::function<void()> task) { enqueue(std::move(task), false); }

void SerialQueue::asyncEvenIfStopped(std::function<void()> task) { enqueue(std::move(task), true); }

void SerialQueue::enqueue(std::function<void()> task, bool evenIfStopped) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping && !evenIfStopped) return;
    if (!state_->ended) {
      state_->tasks.push_back({std::move(task), evenIfStopped});
      task = nullptr;
    }
  }
  // No worker is left to run it.
  if (task) {
    task();
    return;
  }
  state_->changed.notify_one();
}

bool SerialQueue::sync(std::function<void()> task) {
  if (isCurrent()) {
    task();
    return true;
  }
  // The promise lives in the queued task only: if the task is dropped unrun, the promise
  // is destroyed unfulfilled and the waiter sees a broken promise.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) return false;
    state_->tasks.push_back({[task = std::move(task), done = std::move(done)] {
                               task();
                               done->set_value();
                             },
                             false});
  }
  state_->changed.notify_one();
  try {
    finished.get();
    return true;
  } catch (const std::future_error&) {
    return false;
  }
}

}  // namespace platform
