/*
 * Exercises copyFinishedMovie on real files under HOME: each test writes a temporary movie, calls
 * the function once or twice, then checks both the returned result and what is left on disk. The
 * result carries copied, error and savedPath, and savedPath matters after a failure too, since it
 * then tells where the movie was kept. The tests share fixed names such as movie.mov and
 * Rec0000.mp4 and do not delete them, so they count on a HOME where those names are free at the
 * start. The last test mounts a tiny file system to get a second device that can run full.
 */
#include "camera/recording/FinishedMovieCopy.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/foundation/FileManager.h"

namespace {
// HOME must be set: building a std::string from the null pointer getenv returns otherwise is
// undefined behaviour.
std::string home() { return std::getenv("HOME"); }
}  // namespace

TEST(FinishedMovieCopy, CopiesAndThenRemovesTheTemporaryMovie) {
  const std::string temp = home() + "/movie.mov", out = home() + "/Rec0000.mov";
  ASSERT_TRUE(platform::writeFileAtomically(temp, "movie bytes"));
  const auto result = copyFinishedMovie(temp, out);
  EXPECT_TRUE(result.copied) << result.error;
  EXPECT_EQ(result.savedPath, out);
  EXPECT_EQ(platform::readFile(out), "movie bytes");
  EXPECT_FALSE(platform::fileExists(temp));
}

TEST(FinishedMovieCopy, AnExistingFileIsNeverReplaced) {
  const std::string temp = home() + "/movie.mp4", out = home() + "/Rec0000.mp4";
  ASSERT_TRUE(platform::writeFileAtomically(temp, "new"));
  ASSERT_TRUE(platform::writeFileAtomically(out, "old"));
  ASSERT_TRUE(platform::writeFileAtomically(home() + "/Rec0000_2.mp4", "older"));
  const auto result = copyFinishedMovie(temp, out);
  EXPECT_TRUE(result.copied);
  // Rec0000.mp4 and Rec0000_2.mp4 are both taken, so the first free suffix is _3.
  EXPECT_EQ(result.savedPath, home() + "/Rec0000_3.mp4");
  EXPECT_EQ(platform::readFile(out), "old");
  EXPECT_EQ(platform::readFile(home() + "/Rec0000_3.mp4"), "new");
}

TEST(FinishedMovieCopy, AMissingOutputFolderIsMade) {
  const std::string temp = home() + "/movie.mov", out = home() + "/Documents/Movies/Rec0000.mov";
  ASSERT_TRUE(platform::writeFileAtomically(temp, "movie bytes"));
  const auto result = copyFinishedMovie(temp, out);
  EXPECT_TRUE(result.copied) << result.error;
  EXPECT_EQ(platform::readFile(out), "movie bytes");
  EXPECT_FALSE(platform::fileExists(temp));
}

TEST(FinishedMovieCopy, AFailedCopyKeepsTheMovieWhereTheNextRecordingDoesNotDeleteIt) {
  const std::string temp = home() + "/movie.mov";
  ASSERT_TRUE(platform::writeFileAtomically(temp, "only copy"));
  // A file stands where the output folder should be: no folder can be made there.
  ASSERT_TRUE(platform::writeFileAtomically(home() + "/not-a-folder", "the user's file"));
  const auto result = copyFinishedMovie(temp, home() + "/not-a-folder/Rec0001.mov");
  EXPECT_FALSE(result.copied);
  EXPECT_FALSE(result.error.empty());
  // The requested file name survives the failure, but in the temporary movie's folder:
  // not-a-folder/Rec0001.mov becomes Rec0001.mov in HOME.
  EXPECT_EQ(result.savedPath, home() + "/Rec0001.mov");
  EXPECT_FALSE(platform::fileExists(temp));
  EXPECT_EQ(platform::readFile(home() + "/Rec0001.mov"), "only copy");
  EXPECT_EQ(platform::readFile(home() + "/not-a-folder"), "the user's file");
}

TEST(FinishedMovieCopy, NoTemporaryMovieIsAnError) {
  const auto result = copyFinishedMovie(home() + "/movie.mov", home() + "/Rec0002.mov");
  EXPECT_FALSE(result.copied);
  EXPECT_FALSE(platform::fileExists(home() + "/Rec0002.mov"));
}

namespace {

// A 64 KiB file system of its own at path while it lives: another device, and one that fills
// up. Mounting needs root (as CI runs); mounted() says whether it could.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& path) : path_(path) {
    // The mount point has to exist before mount is called.
    platform::createDirectories(path);
    mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    // Unmounting discards the tmpfs contents, and the guard avoids unmounting a path this object
    // never mounted.
    if (mounted_) ::umount(path_.c_str());
  }
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

// Hidden names are listed too, so a leftover partial file would show up. The order is unspecified,
// which is harmless while at most one name is expected.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace

TEST(FinishedMovieCopy, OnAnotherDiskTheCopyIsCompleteOrNotThereAtAll) {
  const std::string small = home() + "/SmallDisk";
  SmallDisk disk(small);
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small disk needs root";

  // Fits: copied across, under the capture's name, with nothing else left beside it.
  const std::string temp = home() + "/movie.mp4";
  // 20000 bytes fit in the 65536 the disk holds; the later 100000 would not fit even if it were
  // empty.
  ASSERT_TRUE(platform::writeFileAtomically(temp, std::string(20000, 'm')));
  auto result = copyFinishedMovie(temp, small + "/Rec0000.mp4");
  EXPECT_TRUE(result.copied) << result.error;
  EXPECT_EQ(platform::readFile(small + "/Rec0000.mp4"), std::string(20000, 'm'));
  EXPECT_EQ(namesIn(small), std::vector<std::string>{"Rec0000.mp4"});
  EXPECT_FALSE(platform::fileExists(temp));

  // Does not fit: no part of it in the output folder, the movie kept whole beside Temp's.
  ASSERT_TRUE(platform::writeFileAtomically(temp, std::string(100000, 'n')));
  result = copyFinishedMovie(temp, small + "/Rec0001.mp4");
  EXPECT_FALSE(result.copied);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(namesIn(small), std::vector<std::string>{"Rec0000.mp4"});
  EXPECT_EQ(result.savedPath, home() + "/Rec0001.mp4");
  EXPECT_EQ(platform::readFile(result.savedPath), std::string(100000, 'n'));
}
