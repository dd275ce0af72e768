#include "camera/recording/LeftCaptureRecovery.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "camera/recording/FinishedMovieCopy.h"
#include "camera/recording/LeftCaptureReport.h"
#include "platform/foundation/FileManager.h"
#include "support/KilledRecording.h"
#include "support/MovieProbe.h"
#include "support/SmallDisk.h"

namespace fs = std::filesystem;

namespace {

// What a killed program leaves: files written one after the other, oldest first.
void age(const std::string& path, int secondsAgo) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

void leave(const std::string& path, const std::string& bytes, int secondsAgo) {
  ASSERT_TRUE(platform::writeFileAtomically(path, bytes));
  age(path, secondsAgo);
}

class LeftCaptureRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string home = std::getenv("HOME");
    temp = home + "/Temp";
    output = home + "/Output";
    fs::create_directories(temp + "/Kept");
    movies = {output, "Rec", true, CaptureNamedBy::SerialNumber, ".mp4"};
    pictures = {output, "Snap", false, CaptureNamedBy::SerialNumber, ".jpg"};
  }

  // Runs `copy` in a child process that is killed as the copy is about to take its second piece.
  void dieWhileCopying(const std::function<void(const std::function<bool()>& keepGoing)>& copy) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int asked = 0;
      copy([&] {
        if (++asked == 2) raise(SIGKILL);
        return true;
      });
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the copy ended before it was killed";
    // Killed with its copy complete but never named: hidden, no capture.
    const std::vector<std::string> killed = namesIn(output);
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_TRUE(killed[0].starts_with(".Visualizer-partial-")) << killed[0];
  }

  // The start after the kill: the output folder holds the whole movie under its name, and
  // nothing else.
  void expectACleanOutputFolderAfterTheNextStart(std::uintmax_t size) {
    const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::PartialCopyRemoved);
    EXPECT_EQ(left[1].outcome, LeftCapture::Outcome::Recovered);
    EXPECT_EQ(namesIn(output), std::vector<std::string>{"Rec0000.mp4"});
    EXPECT_EQ(fs::file_size(output + "/Rec0000.mp4"), size);
    EXPECT_EQ(decodeMessages(output + "/Rec0000.mp4", "error"), "");
    EXPECT_FALSE(fs::exists(temp + "/movie.mp4"));
  }

  std::string temp, output;
  CaptureFileRequest movies, pictures;
};

std::string titleOf(const std::vector<LeftCapture>& left) {
  const auto message = leftCapturesMessage(left);
  return message ? message->message : "";
}

}  // namespace

TEST_F(LeftCaptureRecoveryTest, OnlyOurMoviesAndKeptCapturesMoveUnderTheNextCaptureNamesOldestFirst) {
  ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 2));
  const int twoFragments = picturesInFragments(temp + "/movie.mp4", 2);
  age(temp + "/movie.mp4", 30);
  ASSERT_TRUE(leaveKilledRecording(temp + "/Kept/Rec0007.mov", 1, platform::media::AssetFileType::QuickTimeMovie));
  const int oneFragment = picturesInFragments(temp + "/Kept/Rec0007.mov", 1);
  age(temp + "/Kept/Rec0007.mov", 60);
  leave(temp + "/Kept/Snap0002.png", "snapshot kept", 10);
  // Not ours: another program's movie in Temp, a snapshot's photo in progress, a link.
  ASSERT_TRUE(leaveKilledRecording(temp + "/lesson.mp4", 1));
  leave(temp + "/20261216_120000.jpg", "a snapshot's photo in progress", 10);
  leave(temp + "/notes.txt", "not a capture", 5);
  fs::create_symlink(temp + "/lesson.mp4", temp + "/movie_2.mp4");
  // Serials continue after what the output folder already holds, shared by both kinds.
  fs::create_directories(output);
  leave(output + "/Rec0004.mp4", "older", 100);

  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);

  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0].leftAt, temp + "/Kept/Rec0007.mov");
  EXPECT_EQ(left[0].savedAt, output + "/Rec0005.mov");
  EXPECT_FALSE(left[0].leftByEndedProgram);
  EXPECT_EQ(left[1].leftAt, temp + "/movie.mp4");
  EXPECT_EQ(left[1].savedAt, output + "/Rec0006.mp4");
  EXPECT_TRUE(left[1].leftByEndedProgram);
  EXPECT_EQ(left[2].leftAt, temp + "/Kept/Snap0002.png");
  EXPECT_EQ(left[2].savedAt, output + "/Snap0000.png");
  for (const LeftCapture& capture : left) EXPECT_EQ(capture.outcome, LeftCapture::Outcome::Recovered);
  EXPECT_EQ(decodeMessages(output + "/Rec0005.mov", "error"), "");
  EXPECT_EQ(decodedPictureCount(output + "/Rec0005.mov"), oneFragment);
  EXPECT_EQ(decodedPictureCount(output + "/Rec0006.mp4"), twoFragments);
  EXPECT_EQ(platform::readFile(output + "/Snap0000.png"), "snapshot kept");
  // What is not ours stays as it was.
  EXPECT_EQ(countMovieBoxes(temp + "/lesson.mp4", "moof"), 1);
  EXPECT_EQ(platform::readFile(temp + "/notes.txt"), "not a capture");
  EXPECT_EQ(platform::readFile(temp + "/20261216_120000.jpg"), "a snapshot's photo in progress");
  EXPECT_TRUE(fs::is_symlink(temp + "/movie_2.mp4"));
  EXPECT_FALSE(fs::exists(temp + "/movie.mp4"));
  EXPECT_EQ(titleOf(left), "Recordings and snapshots from an earlier session were recovered");
}

TEST_F(LeftCaptureRecoveryTest, AMovieKilledInItsFirstSecondIsRemovedAndNotCalledRecovered) {
  ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 0));
  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::NothingToPlay);
  EXPECT_FALSE(fs::exists(temp + "/movie.mp4"));
  EXPECT_TRUE(namesIn(output).empty());
  EXPECT_FALSE(leftCapturesMessage(left));
  EXPECT_NE(leftCaptureLogLine(left[0]).find("held nothing to play; it was removed"), std::string::npos);
}

TEST_F(LeftCaptureRecoveryTest, AMovieTornInsideAFragmentIsCutBackToTheWholeOnesAndPlaysCleanly) {
  ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 3));
  const int twoFragments = picturesInFragments(temp + "/movie.mp4", 2);
  // The kill came while the third fragment was being written.
  fs::resize_file(temp + "/movie.mp4", fs::file_size(temp + "/movie.mp4") - 100);
  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(left[0].outcome, LeftCapture::Outcome::Recovered);
  EXPECT_GT(left[0].cutBytes, 0u);
  EXPECT_EQ(decodeMessages(left[0].savedAt, "error"), "");
  EXPECT_EQ(decodedPictureCount(left[0].savedAt), twoFragments);
}

TEST_F(LeftCaptureRecoveryTest, AnOutputFolderThatTakesNoFileLeavesEveryCaptureWhereItIsAndTheTitleSaysSo) {
  ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 1));
  const std::string home = std::getenv("HOME");
  ASSERT_TRUE(platform::writeFileAtomically(home + "/blocked", "a file, not a folder"));
  movies.folder = pictures.folder = home + "/blocked/Output";

  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);

  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::NotMoved);
  EXPECT_TRUE(left[0].savedAt.empty());
  EXPECT_EQ(left[0].cause, "a part of " + home + "/blocked/Output is not a folder");
  EXPECT_EQ(countMovieBoxes(temp + "/movie.mp4", "moof"), 1);
  const auto message = leftCapturesMessage(left);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->message, "Recordings and snapshots from an earlier session could not be moved into the output folder");
  EXPECT_NE(message->informative.find(temp + "/movie.mp4 (" + left[0].cause + ")"), std::string::npos);
}

// A program killed while it copied a movie to another disk, at the end of a recording or at the
// next start's recovery.
TEST_F(LeftCaptureRecoveryTest, AKillDuringTheCopyOfAFinishedMovieLeavesTheNextStartACleanOutputFolder) {
  SmallDisk disk(output, "16m");
  if (!disk.mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
  ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 2));
  const auto size = fs::file_size(temp + "/movie.mp4");
  dieWhileCopying([&](const std::function<bool()>& keepGoing) {
    copyFinishedMovie(temp + "/movie.mp4", promiseCaptureFile(output + "/Rec0000.mp4"), keptCapturesFolder(temp),
                      keepGoing);
  });
  expectACleanOutputFolderAfterTheNextStart(size);
}

TEST_F(LeftCaptureRecoveryTest, AKillDuringARecoveryCopyLeavesTheNextStartACleanOutputFolder) {
  SmallDisk disk(output, "16m");
  if (!disk.mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
  ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 2));
  const auto size = fs::file_size(temp + "/movie.mp4");
  dieWhileCopying([&](const std::function<bool()>& keepGoing) { recoverLeftCaptures(temp, movies, pictures, keepGoing); });
  expectACleanOutputFolderAfterTheNextStart(size);
}

TEST_F(LeftCaptureRecoveryTest, OnlyOurHiddenCopiesAreRemovedFromTheOutputFolder) {
  fs::create_directories(output + "/.Visualizer-partial-Folder");
  leave(output + "/.Visualizer-partial-a1B2c3", "a partial copy", 1);
  leave(output + "/.Visualizer-partial-a1B2c", "too short a name", 1);
  leave(output + "/.Visualizer-partial-a1B2c3.mp4", "another name", 1);
  leave(output + "/.hidden", "the user's", 1);
  fs::create_symlink(output + "/.hidden", output + "/.Visualizer-partial-Zz9Zz9");
  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].leftAt, output + "/.Visualizer-partial-a1B2c3");
  EXPECT_EQ(namesIn(output), (std::vector<std::string>{".Visualizer-partial-Folder", ".Visualizer-partial-Zz9Zz9",
                                                       ".Visualizer-partial-a1B2c", ".Visualizer-partial-a1B2c3.mp4",
                                                       ".hidden"}));
}
