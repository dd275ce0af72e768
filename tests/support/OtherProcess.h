#pragma once
// Another process beside the test, as another running program is: forked, it does one step and
// then stays, keeping what that step took (a lock, an open file), until it is killed.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

class OtherProcess {
 public:
  // Runs `step` in the new process and waits for its answer (a small number). A process that
  // ends without answering, or does not answer within the limit (a forked child can deadlock on
  // a lock another thread held at the fork), fails the test, saying so, and is killed.
  explicit OtherProcess(const std::function<int()>& step,
                        std::chrono::milliseconds limit = std::chrono::seconds(60));
  // Kills it, if it still runs.
  ~OtherProcess();
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  // What the step answered; -1 when the process never said.
  int answer() const { return answer_; }
  // Ends it as a crash or SIGKILL does: nothing of its own runs, the kernel lets go of its locks.
  void kill();

 private:
  pid_t pid_ = -1;
  int answer_ = -1;
};

// Whether another process (a next start of the program) could take the lock on the file at path
// now: one open of its own, locked and let go of at once.
bool lockIsFree(const std::string& path);
