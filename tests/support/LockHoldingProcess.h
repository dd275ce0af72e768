#pragma once
#include <functional>
#include <sys/types.h>

// Another process holding a lock, as another running copy of the program holds its own: a child
// that takes it with `take` and then waits, its lock held, until it is killed. `take` runs in the
// child; it keeps what it takes for the child's life and says whether it got it.
class LockHoldingProcess {
 public:
  explicit LockHoldingProcess(const std::function<bool()>& take);
  ~LockHoldingProcess();
  LockHoldingProcess(const LockHoldingProcess&) = delete;
  LockHoldingProcess& operator=(const LockHoldingProcess&) = delete;

  bool holds() const { return holds_; }
  // As SIGKILL ends it: nothing of its own runs, and the system lets go of its locks.
  void kill();

 private:
  pid_t pid_ = -1;
  bool holds_ = false;
};
