#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/foundation/Thread.h"

namespace platform::media {

// A capture device's producer: a thread that hands samples on until it is asked to stop. The
// thread holds its stop request (and whatever its body captured) itself, so the device may be
// destroyed on that very thread, inside one of its sample or failure callbacks: stop() then only
// lets go of the thread, which ends by itself without touching the device again.
class ProducerThread {
 public:
  class StopRequest {
   public:
    bool requested() const;
    // Waits until `until` or a stop request; true when asked to stop.
    bool waitUntil(std::chrono::steady_clock::time_point until);

   private:
    friend class ProducerThread;
    void request();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;  // guarded by mutex_
  };

  ProducerThread() = default;
  ~ProducerThread() { stop(); }
  ProducerThread(const ProducerThread&) = delete;
  ProducerThread& operator=(const ProducerThread&) = delete;

  // Runs body on a new thread; a producer runs one body at a time.
  void start(std::function<void(StopRequest&)> body);
  // Asks the body to stop and waits until it has (at once on the producer itself).
  void stop();

 private:
  std::shared_ptr<StopRequest> request_;
  platform::Thread thread_;
};

}  // namespace platform::media
