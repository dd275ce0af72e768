#include "app/ProgramEnd.h"

#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/foundation/InstanceLock.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/Thread.h"
#include "state/DailyLog.h"

namespace {

// By now a quit has given up on every copy it waited for and taken their hidden files away;
// what is left to end is short work, or work the disk holds for as long as it likes.
constexpr auto kThreadsEndWait = std::chrono::seconds(3);

}  // namespace

int endProgram(int status) {
  platform::releaseInstanceLock();
  if (platform::Thread::joinAllWithin(kThreadsEndWait)) return status;
  const std::string line = "Quit: a thread is still held by the disk; Visualizer ends without waiting for it";
  platform::systemLog("<* " + line + " *>");
  WriteLogFile(line + "\n");
  // A thread held in the kernel by a sync or a write to a slow disk can neither be stopped nor
  // joined, and returning from main would destroy the process's statics (the logs, the hooks,
  // the allocator's state) under it. Everything that had to be said is said by now, each line
  // written with one call and the system log unbuffered, and the quit has removed the hidden
  // copies it gave up on: the process ends here, the kernel closing every descriptor (and with
  // them the movies' own locks) once the held thread leaves the disk.
  ::_exit(status);
}
