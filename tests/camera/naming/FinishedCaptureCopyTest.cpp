/*
 * Exercises moving a finished temporary movie to its promised output name, on a real file system
 * under HOME. Most tests write a small temporary file, hand it over with the promised path and a
 * fallback folder, then check both the returned result and what is left on disk. A success ends
 * under the promised name or a numbered one, a failure ends in the fallback folder with a cause,
 * and a stopped copy leaves the movie where it was. Injected sync faults, a log of disk syncs and
 * small mounted disks reach the cases ordinary folders cannot show.
 */
#include "camera/naming/FinishedCaptureCopy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/foundation/DiskSync.h"
#include "platform/foundation/FileManager.h"
#include "support/DiskFaults.h"
#include "support/SmallDisk.h"

namespace {
// HOME has to be set, because a std::string cannot be built from the null pointer getenv gives for
// a missing variable. The tests also count on output names such as Rec0000.mov being free at the
// start: a leftover would turn the expected saved path into a numbered one.
std::string home() { return std::getenv("HOME"); }
std::string kept() { return home() + "/Temp/Kept"; }
}  // namespace

TEST(FinishedCaptureCopy, CopiesAndThenRemovesTheTemporaryMovie) {
  const std::string temp = home() + "/movie.mov", out = home() + "/Rec0000.mov";
  ASSERT_TRUE(platform::writeFileAtomically(temp, "movie bytes"));
  const auto result = copyFinishedCapture(temp, promiseCaptureFile(out), kept());
  EXPECT_TRUE(result.copied) << result.error;
  EXPECT_EQ(result.savedPath, out);
  EXPECT_EQ(platform::readFile(out), "movie bytes");
  EXPECT_FALSE(platform::fileExists(temp));
}

TEST(FinishedCaptureCopy, AnExistingFileIsNeverReplaced) {
  const std::string temp = home() + "/movie.mp4", out = home() + "/Rec0000.mp4";
  ASSERT_TRUE(platform::writeFileAtomically(temp, "new"));
  ASSERT_TRUE(platform::writeFileAtomically(out, "old"));
  // With Rec0000.mp4 and Rec0000_2.mp4 both taken, the first free name is Rec0000_3.mp4, so the
  // search has to go past the first numbered name as well.
  ASSERT_TRUE(platform::writeFileAtomically(home() + "/Rec0000_2.mp4", "older"));
  const auto result = copyFinishedCapture(temp, promiseCaptureFile(out), kept());
  EXPECT_TRUE(result.copied);
  EXPECT_EQ(result.savedPath, home() + "/Rec0000_3.mp4");
  EXPECT_EQ(platform::readFile(out), "old");
  EXPECT_EQ(platform::readFile(home() + "/Rec0000_3.mp4"), "new");
}

TEST(FinishedCaptureCopy, AMissingOutputFolderIsMade) {
  const std::string temp = home() + "/movie.mov", out = home() + "/Documents/Movies/Rec0000.mov";
  ASSERT_TRUE(platform::writeFileAtomically(temp, "movie bytes"));
  const auto result = copyFinishedCapture(temp, promiseCaptureFile(out), kept());
  EXPECT_TRUE(result.copied) << result.error;
  EXPECT_EQ(platform::readFile(out), "movie bytes");
  EXPECT_FALSE(platform::fileExists(temp));
}

TEST(FinishedCaptureCopy, AFailedCopyKeepsTheMovieWhereTheNextStartTakesItAndSaysWhy) {
  const std::string temp = home() + "/movie.mov";
  ASSERT_TRUE(platform::writeFileAtomically(temp, "only copy"));
  // A file stands where the output folder should be: no folder can be made there.
  ASSERT_TRUE(platform::writeFileAtomically(home() + "/not-a-folder", "the user's file"));
  const auto result = copyFinishedCapture(temp, promiseCaptureFile(home() + "/not-a-folder/Rec0001.mov"), kept());
  EXPECT_FALSE(result.copied);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(result.cause, "a part of " + home() + "/not-a-folder is not a folder");
  // In the fallback folder the movie carries the promised name, Rec0001.mov, not its temporary
  // name movie.mov.
  EXPECT_EQ(result.savedPath, kept() + "/Rec0001.mov");
  EXPECT_FALSE(platform::fileExists(temp));
  EXPECT_EQ(platform::readFile(kept() + "/Rec0001.mov"), "only copy");
  EXPECT_EQ(platform::readFile(home() + "/not-a-folder"), "the user's file");
}

TEST(FinishedCaptureCopy, AnOutputFolderWhoseSyncFailsSavesNothingThereAndTheMovieWaitsInKept) {
  const std::string temp = home() + "/Temp/movie.mp4", out = home() + "/Output/Rec0000.mp4";
  ASSERT_TRUE(platform::createDirectories(home() + "/Temp"));
  ASSERT_TRUE(platform::writeFileAtomically(temp, "only copy"));
  // Only the exact path of Output matches, so syncs of other folders, Kept among them, are not
  // made to fail and the fallback can still succeed.
  FailingSync failing([](const std::string& path) { return path == home() + "/Output"; });
  const auto result = copyFinishedCapture(temp, promiseCaptureFile(out), kept());
  EXPECT_FALSE(result.copied);
  EXPECT_EQ(result.cause, "the disk of " + home() + "/Output could not be read or written");
  EXPECT_EQ(result.savedPath, kept() + "/Rec0000.mp4");
  EXPECT_EQ(platform::readFile(result.savedPath), "only copy");
  // On one disk Output is synced when the movie already has its name there, as the rename test
  // below shows, so an empty folder means that name was taken back after the failed sync.
  EXPECT_TRUE(namesIn(home() + "/Output").empty());
}

TEST(FinishedCaptureCopy, NoTemporaryMovieIsAnError) {
  const auto result = copyFinishedCapture(home() + "/movie.mov", promiseCaptureFile(home() + "/Rec0002.mov"), kept());
  EXPECT_FALSE(result.copied);
  // The promise alone must not leave an empty file under the output name.
  EXPECT_FALSE(platform::fileExists(home() + "/Rec0002.mov"));
}

// The syncs seen, in order, with whether the output name existed at each.
class SyncLog {
 public:
  explicit SyncLog(std::string named) : named_(std::move(named)) {
    // The callback holds this, so the log must stay in place while it is registered. Registering
    // in the constructor body means the members already exist, and the destructor unregisters
    // before they are destroyed.
    platform::watchDiskSyncs([this](const std::string& path) {
      std::lock_guard lock(mutex_);
      // The output name is looked up at the moment of the sync, which lets a plain list of paths
      // prove whether a sync came before or after the naming.
      seen_.push_back(path + (platform::fileExists(named_) ? " (named)" : ""));
    });
  }
  ~SyncLog() { platform::watchDiskSyncs({}); }
  // Returns a copy made under the lock, so the list can outlive the log.
  std::vector<std::string> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  std::string named_;
  mutable std::mutex mutex_;
  std::vector<std::string> seen_;
};

TEST(FinishedCaptureCopy, OnTheSameDiskTheMovieIsRenamedAndBothFoldersReachTheDisk) {
  const std::string temp = home() + "/Temp/movie.mp4", out = home() + "/Output/Rec0000.mp4";
  ASSERT_TRUE(platform::createDirectories(home() + "/Temp"));
  ASSERT_TRUE(platform::writeFileAtomically(temp, "movie bytes"));
  // Created after the setup writes, so that only syncs made by the move are listed.
  SyncLog syncs(out);
  ASSERT_TRUE(copyFinishedCapture(temp, promiseCaptureFile(out), kept()).copied);
  // The folder gaining the movie comes first: were Temp's loss of the name stored alone, a power
  // cut could leave the movie in neither folder. The absence of a partial file's path shows that
  // nothing was copied.
  EXPECT_EQ(syncs.seen(), (std::vector<std::string>{home() + "/Output (named)", home() + "/Temp (named)"}));
}

TEST(FinishedCaptureCopy, OnAnotherDiskTheCopyIsCompleteOrNotThereAtAll) {
  const std::string small = home() + "/SmallDisk";
  // 64k is 65536 bytes: the 20000-byte movie fits, while the later one of 100000 bytes cannot,
  // whatever the file system itself takes.
  SmallDisk disk(small, "64k");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small disk needs root";

  // Fits: copied across, synced, named, the folder synced; nothing else left beside it.
  const std::string temp = home() + "/Temp/movie.mp4";
  ASSERT_TRUE(platform::createDirectories(home() + "/Temp"));
  ASSERT_TRUE(platform::writeFileAtomically(temp, std::string(20000, 'm')));
  std::vector<std::string> seen;
  {
    // The inner scope ends the log before the second movie is written, so seen holds the syncs of
    // the first move alone.
    SyncLog syncs(small + "/Rec0000.mp4");
    auto result = copyFinishedCapture(temp, promiseCaptureFile(small + "/Rec0000.mp4"), kept());
    EXPECT_TRUE(result.copied) << result.error;
    seen = syncs.seen();
  }
  EXPECT_EQ(platform::readFile(small + "/Rec0000.mp4"), std::string(20000, 'm'));
  EXPECT_EQ(namesIn(small), std::vector<std::string>{"Rec0000.mp4"});
  EXPECT_FALSE(platform::fileExists(temp));
  // The note saying where the movie goes reached the disk before the copy began, the hidden copy
  // before its name, the name before Temp's movie went.
  ASSERT_EQ(seen.size(), 4u);
  // Full equality also proves that the output name did not exist yet, since the entry would
  // otherwise end in " (named)".
  EXPECT_EQ(seen[0], home() + "/Temp");
  EXPECT_TRUE(seen[1].starts_with(small + "/.Visualizer-partial-")) << seen[1];
  EXPECT_FALSE(seen[1].ends_with("(named)"));
  EXPECT_EQ(seen[2], small + " (named)");
  EXPECT_EQ(seen[3], home() + "/Temp (named)");
  // The note has to be gone as well as the movie once the move is complete.
  EXPECT_EQ(namesIn(home() + "/Temp"), std::vector<std::string>{});

  // Does not fit: no part of it in the output folder, the movie kept whole, the full disk named.
  ASSERT_TRUE(platform::writeFileAtomically(temp, std::string(100000, 'n')));
  const auto result = copyFinishedCapture(temp, promiseCaptureFile(small + "/Rec0001.mp4"), kept());
  EXPECT_FALSE(result.copied);
  EXPECT_EQ(result.cause, "there is no space left on the disk of " + small);
  EXPECT_EQ(namesIn(small), std::vector<std::string>{"Rec0000.mp4"});
  EXPECT_EQ(result.savedPath, kept() + "/Rec0001.mp4");
  EXPECT_EQ(platform::readFile(result.savedPath), std::string(100000, 'n'));
}

TEST(FinishedCaptureCopy, ACopyToldToStopLeavesTheOutputFolderAsItWasAndTheMovieInTemp) {
  const std::string small = home() + "/OtherDisk";
  // 16m leaves room for the whole 9 MiB movie, so a full disk cannot be what ends this copy.
  SmallDisk disk(small, "16m");
  if (!disk.mounted()) GTEST_SKIP() << "mounting another disk needs root";
  const std::string temp = home() + "/Temp/movie.mp4";
  ASSERT_TRUE(platform::createDirectories(home() + "/Temp"));
  // Several pieces of a copy.
  ASSERT_TRUE(platform::writeFileAtomically(temp, std::string(9u << 20, 'q')));
  int asked = 0;
  const auto result =
      copyFinishedCapture(temp, promiseCaptureFile(small + "/Rec0000.mp4"), kept(), [&] { return ++asked < 2; });
  EXPECT_FALSE(result.copied);
  EXPECT_TRUE(result.stopped);
  // Exactly two calls: the first refusal is final and the question is not put again.
  EXPECT_EQ(asked, 2);
  // Unlike a failed copy, a stopped one does not move the movie to Kept; the saved path is the
  // temporary file itself.
  EXPECT_EQ(result.savedPath, temp);
  EXPECT_EQ(platform::readFile(temp)->size(), 9u << 20);
  EXPECT_TRUE(namesIn(small).empty());
}
