#include "camera/devices/DeviceSearchLoops.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/foundation/MainThread.h"

namespace {

// Never destroyed: a search thread that ends while the process exits still signals here.
std::mutex& g_mutex = *new std::mutex;
std::condition_variable& g_changed = *new std::condition_variable;
int g_running = 0;  // guarded by g_mutex

}  // namespace

void DeviceSearchLoops::loopStarted() {
  std::lock_guard lock(g_mutex);
  ++g_running;
}

void DeviceSearchLoops::loopEnded() {
  {
    std::lock_guard lock(g_mutex);
    --g_running;
  }
  g_changed.notify_all();
}

bool DeviceSearchLoops::waitUntilNoLoopRuns() {
  std::unique_lock lock(g_mutex);
  // Quitting is not signalled through this condition, so look at it now and then.
  while (g_running > 0) {
    if (platform::isQuitting()) return false;
    g_changed.wait_for(lock, std::chrono::milliseconds(100));
  }
  return !platform::isQuitting();
}
