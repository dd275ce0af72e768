#include "support/ProcessThreads.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

// The kernel's own count of this process's threads.
std::optional<int> threadCount() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return std::nullopt;
}

}  // namespace

int threadsNamed(const std::string& name) {
  // A listing of /proc/self/task stops early when the thread it is at ends meanwhile, so a named
  // thread listed after it would be missed: a listing counts only when it holds as many threads
  // as the kernel counted before and after it.
  int count = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::optional<int> before = threadCount();
    int listed = 0;
    count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
      ++listed;
      std::ifstream comm(task.path() / "comm");
      std::string line;
      if (std::getline(comm, line) && line == name) ++count;
    }
    if (!error && before && listed == *before && threadCount() == before) break;
  }
  return count;
}
