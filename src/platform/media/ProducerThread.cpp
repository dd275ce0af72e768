/*
 * Runs one body at a time on its own thread and ends it through a stop request that owner and
 * thread share, so the request outlives whichever lets go of it first.
 */
#include "platform/media/ProducerThread.h"

#include "platform/foundation/Thread.h"

namespace platform::media {

bool ProducerThread::StopRequest::requested() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

bool ProducerThread::StopRequest::waitUntil(std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(mutex_);
  // The predicate makes a request that came before the wait return at once, and a spurious wake-up
  // go on waiting.
  return wake_.wait_until(lock, until, [this] { return requested_; });
}

void ProducerThread::StopRequest::request() {
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_all();
}

void ProducerThread::start(std::function<void(StopRequest&)> body) {
  stop();
  request_ = std::make_shared<StopRequest>();
  // The body names its thread after its device.
  thread_ = platform::Thread::startOwned("CaptureProducer",
                                         [request = request_, body = std::move(body)] { body(*request); });
}

void ProducerThread::stop() {
  if (!request_) return;
  // Must come before the join, which would otherwise wait for a body nobody has told to end.
  request_->request();
  thread_.join();
  request_.reset();
}

}  // namespace platform::media
