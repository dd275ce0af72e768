#include "camera/recording/LeftCaptureRecovery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/FileManager.h"

namespace fs = std::filesystem;

namespace {

// What a killed program leaves: files written one after the other, oldest first.
void leave(const std::string& path, const std::string& bytes, int secondsAgo) {
  ASSERT_TRUE(platform::writeFileAtomically(path, bytes));
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

class LeftCaptureRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string home = std::getenv("HOME");
    temp = home + "/Temp";
    output = home + "/Output";
    fs::create_directories(temp);
    movies = {output, "Rec", true, CaptureNamedBy::SerialNumber, ".mp4"};
    pictures = {output, "Snap", false, CaptureNamedBy::SerialNumber, ".jpg"};
  }
  std::string temp, output;
  CaptureFileRequest movies, pictures;
};

}  // namespace

TEST_F(LeftCaptureRecoveryTest, LeftMoviesAndKeptPicturesMoveUnderTheNextCaptureNamesOldestFirst) {
  leave(temp + "/movie.mp4", "killed while recording", 30);
  leave(temp + "/Rec0007.mov", "copy failed", 60);
  fs::create_directories(temp + "/Kept");
  leave(temp + "/Kept/Snap0002.png", "snapshot kept", 10);
  leave(temp + "/20261216_120000.jpg", "a snapshot's photo in progress", 10);
  leave(temp + "/movie.mov", "", 5);  // killed before the first picture: nothing in it
  leave(temp + "/notes.txt", "not a capture", 5);
  fs::create_symlink(temp + "/notes.txt", temp + "/link.mp4");
  // Serials continue after what the output folder already holds, shared by both kinds.
  fs::create_directories(output);
  leave(output + "/Rec0004.mp4", "older", 100);

  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);

  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0].leftAt, temp + "/Rec0007.mov");
  EXPECT_EQ(left[0].savedAt, output + "/Rec0005.mov");
  EXPECT_EQ(left[1].leftAt, temp + "/movie.mp4");
  EXPECT_EQ(left[1].savedAt, output + "/Rec0006.mp4");
  EXPECT_EQ(left[2].leftAt, temp + "/Kept/Snap0002.png");
  EXPECT_EQ(left[2].savedAt, output + "/Snap0000.png");
  EXPECT_EQ(platform::readFile(output + "/Rec0005.mov"), "copy failed");
  EXPECT_EQ(platform::readFile(output + "/Rec0006.mp4"), "killed while recording");
  EXPECT_EQ(platform::readFile(output + "/Snap0000.png"), "snapshot kept");
  // What holds nothing is gone; what is no capture stays as it was.
  EXPECT_FALSE(fs::exists(temp + "/movie.mov"));
  EXPECT_EQ(platform::readFile(temp + "/notes.txt"), "not a capture");
  EXPECT_EQ(platform::readFile(temp + "/20261216_120000.jpg"), "a snapshot's photo in progress");
  EXPECT_TRUE(fs::is_symlink(temp + "/link.mp4"));
  EXPECT_FALSE(fs::exists(temp + "/movie.mp4"));
}

TEST_F(LeftCaptureRecoveryTest, AnOutputFolderThatTakesNoFileLeavesEveryCaptureWhereItIs) {
  leave(temp + "/movie.mp4", "the only copy", 5);
  const std::string home = std::getenv("HOME");
  ASSERT_TRUE(platform::writeFileAtomically(home + "/blocked", "a file, not a folder"));
  movies.folder = home + "/blocked/Output";

  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);

  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].savedAt.empty());
  EXPECT_FALSE(left[0].error.empty());
  EXPECT_EQ(platform::readFile(temp + "/movie.mp4"), "the only copy");
}
