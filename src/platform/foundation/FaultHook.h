#pragma once
// A hook through which tests make a system call fail as a misbehaving disk or file system fails
// it: asked before the call with what it is about, it answers the errno to fail it with, or 0 to
// let it through. Any thread.
#include <functional>
#include <mutex>
#include <utility>

namespace platform {

template <typename... Args>
class FaultHook {
 public:
  using Fault = std::function<int(const Args&...)>;

  // Empty: no call fails.
  void set(Fault fault) {
    std::lock_guard lock(mutex_);
    fault_ = std::move(fault);
  }

  int operator()(const Args&... args) const {
    Fault fault;
    {
      std::lock_guard lock(mutex_);
      fault = fault_;
    }
    return fault ? fault(args...) : 0;
  }

 private:
  mutable std::mutex mutex_;
  Fault fault_;  // guarded by mutex_
};

}  // namespace platform
