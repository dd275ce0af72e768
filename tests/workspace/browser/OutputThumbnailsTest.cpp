#include "workspace/browser/OutputThumbnails.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "support/EventLoop.h"
#include "support/ProcessThreads.h"

// A picture in the output folder that the disk holds (a slow stick, a share that does not
// answer; here a named pipe that nobody writes to): the list's thumbnails go at once all the
// same, and the thread decoding it ends once the disk lets it go, delivering nothing.
TEST(OutputThumbnails, GoingAwayDoesNotWaitForAPictureTheDiskHolds) {
  const std::string picture = std::string(std::getenv("HOME")) + "/Snap0000.jpg";
  ASSERT_EQ(::mkfifo(picture.c_str(), 0644), 0);
  int delivered = 0;
  auto thumbnails =
      std::make_unique<OutputThumbnails>([&](int, int, const QImage&) { ++delivered; });
  thumbnails->request(1, 0, picture, platform::ThumbnailKind::Picture, QSize(64, 48));
  // The decoding opens the picture: its other end, opened here, then gives it no byte.
  int disk = -1;
  ASSERT_TRUE(runEventLoopUntil([&] {
    return (disk = ::open(picture.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0;
  })) << "the picture was never opened";
  // Should going away wait for the decoding, the disk lets go after all, so that the test fails
  // instead of hanging.
  std::mutex mutex;
  std::condition_variable changed;
  bool gone = false, letGo = false;  // guarded by mutex
  std::thread watch([&] {
    std::unique_lock lock(mutex);
    if (changed.wait_for(lock, std::chrono::seconds(60), [&] { return gone; })) return;
    letGo = true;
    ::close(disk);
    // And so it does for every later open of the picture, until the decoding has given up.
    while (!changed.wait_for(lock, std::chrono::milliseconds(10), [&] { return gone; }))
      if (const int other = ::open(picture.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); other >= 0) ::close(other);
  });
  thumbnails.reset();
  {
    std::lock_guard lock(mutex);
    gone = true;
  }
  changed.notify_all();
  watch.join();
  EXPECT_FALSE(letGo) << "going away waited for the disk";
  if (!letGo) ::close(disk);
  // Each later open of the picture finds its other end and reads nothing.
  EXPECT_TRUE(runEventLoopUntil([&] {
    if (const int other = ::open(picture.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); other >= 0) ::close(other);
    return threadsNamed("OutputThumbnail") == 0;
  })) << "the thumbnail's thread never ended";
  EXPECT_TRUE(runPostedEvents());
  EXPECT_EQ(delivered, 0);
}
