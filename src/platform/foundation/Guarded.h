#pragma once
#include <atomic>
#include <mutex>
#include <type_traits>
#include <utility>

namespace platform {

// A value read and replaced whole from several threads under its own lock: a reader gets a
// complete copy, never a torn string or a list being refilled. The previous value is released
// outside the lock.
template <class T>
class Guarded {
 public:
  Guarded() = default;
  Guarded(T initial) : value_(std::move(initial)) {}
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  operator T() const { return get(); }

  void set(T next) {
    {
      std::lock_guard lock(mutex_);
      std::swap(value_, next);
    }
    // next now holds the old value and is destroyed here, unlocked.
  }
  Guarded& operator=(T next) {
    set(std::move(next));
    return *this;
  }

  // Replaces the value only while stillCurrent(value) holds, checked under the same lock; true
  // when it was replaced.
  template <class Predicate>
  bool setIf(Predicate stillCurrent, T next) {
    {
      std::lock_guard lock(mutex_);
      if (!stillCurrent(std::as_const(value_))) return false;
      std::swap(value_, next);
    }
    return true;
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

// Numbers, flags and plain pointers are atomics; everything else is Guarded.
template <class T>
using SharedField = std::conditional_t<std::is_scalar_v<T>, std::atomic<T>, Guarded<T>>;

}  // namespace platform
