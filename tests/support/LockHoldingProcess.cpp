/*
 * Forks a child that runs the callback, sends one byte with the result through a pipe and then
 * sleeps. The constructor blocks on that byte, so holds() is settled once it returns.
 */
#include "support/LockHoldingProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

LockHoldingProcess::LockHoldingProcess(const std::function<bool()>& take) {
  int ready[2];
  if (::pipe(ready) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    const char answer = take() ? 1 : 0;
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &answer, 1);
    for (;;) ::pause();
  }
  char answer = 0;
  holds_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 1;
  ::close(ready[0]);
  ::close(ready[1]);
}

LockHoldingProcess::~LockHoldingProcess() { kill(); }

void LockHoldingProcess::kill() {
  // Makes a second call harmless, and keeps -1 from reaching ::kill, where it would address every
  // process it may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}
