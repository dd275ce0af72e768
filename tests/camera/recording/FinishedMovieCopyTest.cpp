#include "camera/recording/FinishedMovieCopy.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/foundation/FileManager.h"

namespace {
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
