// The end of the process once its window is gone, with a thread that a slow disk holds for a
// minute, as a USB stick can: the next start may run at once, and the process ends without
// waiting for the disk, never tearing down under that thread.
#include "app/ProgramEnd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/foundation/DiskSync.h"
#include "platform/foundation/DiskWrite.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/InstanceLock.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Thread.h"
#include "platform/media/AssetWriter.h"
#include "support/OtherProcess.h"

namespace {

std::string home() { return std::getenv("HOME"); }

// Waits for the child's end; its wait status, or nothing when the limit passed first.
std::optional<int> endOf(pid_t child, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

constexpr char kLockFree = 'F';
constexpr int kEndStatus = 7;
constexpr int kNoLock = 90, kReturnedUnderTheHeldThread = 91, kNoWriter = 92;

// Which thread the disk holds: a sync on a named thread of its own; a write of the finished
// movie's copy, made in the completion of the movie's writer, on the writer's own thread; a write
// in a task of the writing queue.
enum class HeldThread { ADiskSync, TheMovieWritersOwn, TheWritingQueues };

std::string nameOf(HeldThread held) {
  switch (held) {
    case HeldThread::ADiskSync:
      return "ADiskSync";
    case HeldThread::TheMovieWritersOwn:
      return "TheMovieWritersOwn";
    case HeldThread::TheWritingQueues:
      return "TheWritingQueues";
  }
  return {};
}
void PrintTo(HeldThread held, std::ostream* out) { *out << nameOf(held); }

// Writes to the file at path, as a copy writes (through the program's own writes).
void writeCopy(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  platform::writeToFile(fd, "movie bytes", path);
  ::close(fd);
}

class ProgramEnd : public ::testing::TestWithParam<HeldThread> {};

}  // namespace

TEST_P(ProgramEnd, AThreadTheDiskHoldsNeitherKeepsTheNextStartOutNorTheProcessAliveNorSeesItsEnd) {
  const std::string lock = home() + "/.Visualizer.lock";
  const std::string file = home() + "/movie.mp4";
  ASSERT_TRUE(platform::writeFileAtomically(file, "movie bytes"));
  int said[2];
  ASSERT_EQ(::pipe(said), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(said[0]);
    if (platform::takeInstanceLock(lock) != platform::InstanceLockResult::Taken) ::_exit(kNoLock);
    // The disk holds the call for a minute; meanwhile its thread looks, as a next start would,
    // whether the one-copy lock is free, and says so once.
    std::atomic<bool> held{false};
    const auto hold = [&] {
      held = true;
      bool told = false;
      for (const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
           std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(10)))
        if (!told && lockIsFree(lock)) told = ::write(said[1], &kLockFree, 1) == 1;
      return 0;
    };
    // Only the call the case makes is held: the movie's own syncs go through.
    const std::string copy = file + ".copy";
    platform::failDiskSyncs([&](const std::string& path) { return path == file ? hold() : 0; });
    platform::failDiskWrites([&](const std::string& path, std::size_t) { return path == copy ? hold() : 0; });
    // What holds the thread lives until the process ends.
    platform::media::AssetWriterPtr writer;
    std::optional<platform::SerialQueue> queue;
    switch (GetParam()) {
      case HeldThread::ADiskSync:
        platform::Thread::start("DiskSync", [file] { platform::syncFileToDisk(file); });
        break;
      case HeldThread::TheMovieWritersOwn:
        writer =
            platform::media::AssetWriter::create(home() + "/writing.mp4", platform::media::AssetFileType::MPEG4, -1);
        if (!writer->startWriting()) ::_exit(kNoWriter);
        writer->finishWriting([copy] { writeCopy(copy); });
        break;
      case HeldThread::TheWritingQueues:
        queue.emplace("AssetWriterQueue");
        queue->async([copy] { writeCopy(copy); });
        break;
    }
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    endProgram(kEndStatus);
    ::_exit(kReturnedUnderTheHeldThread);
  }
  ::close(said[1]);
  // The lock was free while the held thread still ran.
  pollfd answer{said[0], POLLIN, 0};
  char free = 0;
  const bool toldFree = ::poll(&answer, 1, 60000) == 1 && ::read(said[0], &free, 1) == 1 && free == kLockFree;
  ::close(said[0]);
  // And the process ended long before the disk let its thread go.
  const std::optional<int> status = endOf(child, std::chrono::seconds(45));
  if (!status) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  EXPECT_TRUE(toldFree) << "the one-copy lock was held while a thread waited for the disk";
  ASSERT_TRUE(status) << "the process waited for the disk";
  ASSERT_TRUE(WIFEXITED(*status));
  // Ended by the end itself: it never returned to let the statics go under the held thread.
  EXPECT_EQ(WEXITSTATUS(*status), kEndStatus);
}

INSTANTIATE_TEST_SUITE_P(Threads, ProgramEnd,
                         ::testing::Values(HeldThread::ADiskSync, HeldThread::TheMovieWritersOwn,
                                           HeldThread::TheWritingQueues),
                         [](const auto& info) { return nameOf(info.param); });
