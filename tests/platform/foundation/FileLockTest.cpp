#include "platform/foundation/FileLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/foundation/FileManager.h"
#include "support/OtherProcess.h"
#include "support/PipeWatch.h"

using platform::FileLock;

namespace {

std::string home() { return std::getenv("HOME"); }

// Whether a new open file of path can take the lock now, and if not, why.
int tryNow(const std::string& path) {
  int error = -1;
  const std::optional<FileLock> lock = FileLock::tryExclusive(path, &error);
  return lock ? 0 : error;
}

}  // namespace

TEST(FileLock, IsHeldAgainstAnotherProcessUntilThatIsKilled) {
  const std::string movie = home() + "/movie.mp4";
  ASSERT_TRUE(platform::writeFileAtomically(movie, "a live movie"));
  OtherProcess other([&] {
    int error = 0;
    // Kept for the child's life.
    static std::optional<FileLock> held;
    held = FileLock::tryExclusive(movie, &error);
    return held.has_value() ? 1 : 0;
  });
  ASSERT_EQ(other.answer(), 1);
  EXPECT_EQ(tryNow(movie), EWOULDBLOCK);
  other.kill();
  EXPECT_EQ(tryNow(movie), 0);
}

TEST(FileLock, IsHeldAgainstAnotherOpenFileOfTheSameProcessAndLetGoWhenItGoes) {
  const std::string movie = home() + "/movie.mp4";
  ASSERT_TRUE(platform::writeFileAtomically(movie, "a live movie"));
  {
    int error = -1;
    const std::optional<FileLock> held = FileLock::tryExclusive(movie, &error);
    ASSERT_TRUE(held) << std::strerror(error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(tryNow(movie), EWOULDBLOCK);
  }
  EXPECT_EQ(tryNow(movie), 0);
}

TEST(FileLock, FollowsTheFileThroughARenameAndNotTheName) {
  const std::string movie = home() + "/movie.mp4", moved = home() + "/Kept.mp4";
  ASSERT_TRUE(platform::writeFileAtomically(movie, "a live movie"));
  int error = -1;
  const std::optional<FileLock> held = FileLock::tryExclusive(movie, &error);
  ASSERT_TRUE(held);
  std::filesystem::rename(movie, moved);
  EXPECT_EQ(tryNow(moved), EWOULDBLOCK);
  // Another file under the old name is another file.
  ASSERT_TRUE(platform::writeFileAtomically(movie, "another movie"));
  EXPECT_EQ(tryNow(movie), 0);
}

// A movie's own lock is taken on its open file, which its writer holds through a copy of the
// descriptor: the lock lasts until the last of them is closed, whichever goes first.
TEST(FileLock, AnOpenFileLockedThroughOneDescriptorStaysLockedUntilItsLastCopyIsClosed) {
  const std::string movie = home() + "/movie.mp4";
  const int recording = ::open(movie.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(recording, 0);
  const int writer = ::fcntl(recording, F_DUPFD_CLOEXEC, 0);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(platform::lockOpenFileExclusively(recording, movie), 0);
  EXPECT_EQ(tryNow(movie), EWOULDBLOCK);
  ::close(recording);
  // The writer's copy still holds the open file, and with it the lock.
  EXPECT_EQ(tryNow(movie), EWOULDBLOCK);
  EXPECT_EQ(::write(writer, "x", 1), 1);
  ::close(writer);
  EXPECT_EQ(tryNow(movie), 0);
}

struct Unlockable {
  const char* what;
  int error;
};

class FileLockRefused : public ::testing::TestWithParam<Unlockable> {};

TEST_P(FileLockRefused, SaysWhyWithAnErrorOtherThanHeldElsewhere) {
  const std::string path = home() + "/movie.mp4";
  if (GetParam().error == ELOOP) std::filesystem::create_symlink(home() + "/elsewhere.mp4", path);
  EXPECT_EQ(tryNow(path), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileLockRefused,
                         ::testing::Values(Unlockable{"Missing", ENOENT}, Unlockable{"SymbolicLink", ELOOP}),
                         [](const auto& info) { return std::string(info.param.what); });

// Only a regular file is a movie to lock: a pipe under a movie's name would hold the caller for
// good, and a folder is no movie.
TEST(FileLock, NeitherAPipeNorAFolderIsOpenedAsAFileToLock) {
  const std::string pipe = home() + "/movie.mp4", folder = home() + "/movie_2.mp4";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  ASSERT_TRUE(platform::createDirectories(folder));
  int pipeError = 0;
  EXPECT_FALSE(hadToLetGoOfAPipe(pipe, [&] { pipeError = tryNow(pipe); })) << "the lock waited at the pipe";
  EXPECT_EQ(pipeError, EINVAL);
  EXPECT_EQ(tryNow(folder), EINVAL);
}
