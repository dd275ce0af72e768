#pragma once
#include <chrono>
#include <memory>

namespace platform {
class SerialQueue;
}

// Where a test holds threads until it lets them go: closed until opened, then open for good.
// Every wait at it is bounded, so that a test that never opens it fails instead of hanging, and
// it opens as it goes, letting go of whatever it still holds.
class Gate {
 public:
  Gate();
  ~Gate();
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;

  void open();
  // Waits until the gate is open; false when the limit passed first.
  [[nodiscard]] bool wait(std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
  // Holds the queue's worker at the gate, as a slow disk or a busy machine holds it: the tasks
  // queued after this wait until the gate opens. A hold the limit ends fails the test.
  void hold(platform::SerialQueue& queue, std::chrono::milliseconds limit = std::chrono::seconds(60));

  struct State;

 private:
  // Shared with the tasks held, which may outlive the gate.
  std::shared_ptr<State> state_;
};
