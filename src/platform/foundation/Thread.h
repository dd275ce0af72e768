#pragma once
#include <functional>
#include <string>

namespace platform {

// A named one-shot thread. The kernel keeps only 15 characters of a thread's name, so the
// full logical name is kept beside it and is what currentThreadName() answers.
class Thread {
 public:
  static void start(std::string name, std::function<void()> body);

  // Waits for every thread started here. Called at quit, after beginQuit(), so that threads
  // blocked on the main thread have been released.
  static void joinAll();
};

// Names the calling thread (kernel name cut to 15 characters, logical name kept whole).
void setCurrentThreadName(const std::string& name);
const std::string& currentThreadName();

}  // namespace platform
