/*
 * Builds each log line completely before taking the lock, then writes it and passes the text to
 * the tap under that one lock.
 */
#include "platform/foundation/SystemLog.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace platform {
namespace {
std::mutex g_logMutex;
std::function<void(std::string_view)> g_tap;  // guarded by g_logMutex
}  // namespace

void systemLog(std::string_view text) {
  using namespace std::chrono;
  // One clock reading gives both the seconds and the milliseconds, so they cannot disagree.
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

  std::string line;
  line.reserve(text.size() + 64);
  line += stamp;
  char tail[48];
  std::snprintf(tail, sizeof tail, ".%03d Visualizer[%d] ", static_cast<int>(millis),
                static_cast<int>(getpid()));
  line += tail;
  line += text;
  line += '\n';

  // Held through the tap's call: the tap must neither log nor replace itself, as this mutex is not
  // recursive.
  std::lock_guard lock(g_logMutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  // The tap gets the bare text, without stamp or newline.
  if (g_tap) g_tap(text);
}

void setSystemLogTap(std::function<void(std::string_view)> tap) {
  std::lock_guard lock(g_logMutex);
  g_tap = std::move(tap);
}

}  // namespace platform
