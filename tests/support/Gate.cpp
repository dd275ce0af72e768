/*
 * Blocks threads on a condition variable until a flag is set, which is never reset. The flag and
 * its lock live in shared state, so a queued task can still wait on them while the gate is being
 * destroyed.
 */
#include "support/Gate.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "platform/foundation/SerialQueue.h"

struct Gate::State {
  std::mutex mutex;
  std::condition_variable opened;
  bool isOpen = false;  // by mutex

  bool wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    return opened.wait_for(lock, limit, [this] { return isOpen; });
  }
};

Gate::Gate() : state_(std::make_shared<State>()) {}

Gate::~Gate() { open(); }

void Gate::open() {
  std::lock_guard lock(state_->mutex);
  state_->isOpen = true;
  state_->opened.notify_all();
}

bool Gate::wait(std::chrono::milliseconds limit) const { return state_->wait(limit); }

void Gate::hold(platform::SerialQueue& queue, std::chrono::milliseconds limit) {
  queue.async([state = state_, limit, name = queue.name()] {
    // After a timeout the task records the failure and ends, so the queue moves on to its next
    // tasks.
    if (!state->wait(limit)) ADD_FAILURE() << "the queue " << name << " was held at a gate nobody opened";
  });
}
