#include "platform/foundation/SerialQueue.h"

#include <future>
#include <memory>

#include "platform/foundation/Thread.h"

namespace platform {

SerialQueue::SerialQueue(std::string name) : name_(std::move(name)) {
  worker_ = std::thread([this] { run(); });
}

SerialQueue::~SerialQueue() { stop(); }

void SerialQueue::stop() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(tasks_);
  }
  changed_.notify_all();
  // Dropped tasks are destroyed here, outside the lock: their sync() callers wake up.
  dropped.clear();
  if (!worker_.joinable()) return;
  // A task that stops its own queue cannot wait for itself.
  if (isCurrent()) worker_.detach();
  else worker_.join();
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == workerId_.load(); }

void SerialQueue::async(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push_back(std::move(task));
  }
  changed_.notify_one();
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
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    tasks_.push_back([task = std::move(task), done = std::move(done)] {
      task();
      done->set_value();
    });
  }
  changed_.notify_one();
  try {
    finished.get();
    return true;
  } catch (const std::future_error&) {
    return false;
  }
}

void SerialQueue::run() {
  workerId_ = std::this_thread::get_id();
  setCurrentThreadName(name_);
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace platform
