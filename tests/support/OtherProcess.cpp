#include "support/OtherProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How long a process that is ending (its pipe closed, or SIGKILL sent) may take to be gone.
constexpr auto kEndLimit = std::chrono::seconds(60);

enum class Heard { Answer, Closed, Nothing };

// The child's one byte; Closed when it closed its end (or ended) first, Nothing when the
// deadline passed. Waits in poll, so that a child that neither answers nor ends cannot hold
// the test.
Heard readAnswer(int fd, Clock::time_point deadline, signed char& answer) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd readable{.fd = fd, .events = POLLIN, .revents = 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(std::max<long long>(left, 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return Heard::Nothing;
    const ssize_t n = ::read(fd, &answer, 1);
    if (n < 0 && errno == EINTR) continue;
    return n == 1 ? Heard::Answer : Heard::Closed;
  }
}

// The status of the process once it has ended, or nothing when it has not by the deadline.
std::optional<int> endOf(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return status;
    if (ended < 0 && errno != EINTR) return std::nullopt;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string howItEnded(int status) {
  if (WIFSIGNALED(status))
    return "was ended by signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
  return "exited with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

OtherProcess::OtherProcess(const std::function<int()>& step, std::chrono::milliseconds limit) {
  int said[2];
  if (::pipe2(said, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe to another process: " << std::strerror(errno);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(said[0]);
    const signed char answer = static_cast<signed char>(step());
    [[maybe_unused]] const ssize_t n = ::write(said[1], &answer, 1);
    for (;;) ::pause();
  }
  // Only the child holds the write end now, so the read ends with the child, answered or not.
  ::close(said[1]);
  if (pid_ < 0) {
    ADD_FAILURE() << "another process could not be started: " << std::strerror(errno);
    ::close(said[0]);
    return;
  }
  signed char answer = -1;
  const Heard heard = readAnswer(said[0], Clock::now() + limit, answer);
  ::close(said[0]);
  if (heard == Heard::Answer) {
    answer_ = answer;
    return;
  }
  if (heard == Heard::Closed) {
    if (const std::optional<int> status = endOf(pid_, Clock::now() + kEndLimit)) {
      pid_ = -1;
      ADD_FAILURE() << "the other process " << howItEnded(*status) << " without answering";
      return;
    }
    ADD_FAILURE() << "the other process closed its pipe without answering";
  } else {
    ADD_FAILURE() << "the other process did not answer in " << limit.count() << " ms";
  }
  kill();
}

OtherProcess::~OtherProcess() { kill(); }

void OtherProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  // A killed process ends at once unless the kernel holds it in an uninterruptible wait (on a
  // device or a file system that does not answer): the test does not wait on it for good.
  if (!endOf(pid_, Clock::now() + kEndLimit))
    ADD_FAILURE() << "the other process " << pid_ << " had not ended a minute after SIGKILL";
  pid_ = -1;
}

bool lockIsFree(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}
