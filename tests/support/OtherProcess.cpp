#include "support/OtherProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

OtherProcess::OtherProcess(const std::function<int()>& step) {
  int said[2];
  if (::pipe(said) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    const signed char answer = static_cast<signed char>(step());
    [[maybe_unused]] const ssize_t n = ::write(said[1], &answer, 1);
    for (;;) ::pause();
  }
  signed char answer = -1;
  if (pid_ > 0 && ::read(said[0], &answer, 1) == 1) answer_ = answer;
  ::close(said[0]);
  ::close(said[1]);
}

OtherProcess::~OtherProcess() { kill(); }

void OtherProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}
