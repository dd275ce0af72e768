#include "support/PipeWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

bool hadToLetGoOfAPipe(const std::string& pipe, const std::function<void()>& call) {
  std::mutex mutex;
  std::condition_variable done;
  bool called = false, letGo = false;  // guarded by mutex
  std::thread watch([&] {
    std::unique_lock lock(mutex);
    if (done.wait_for(lock, std::chrono::seconds(30), [&] { return called; })) return;
    letGo = true;
    // Opening the writing end without waiting succeeds once a reader waits, and lets it go.
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  });
  call();
  {
    std::lock_guard lock(mutex);
    called = true;
  }
  done.notify_all();
  watch.join();
  std::lock_guard lock(mutex);
  return letGo;
}
