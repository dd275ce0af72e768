#include "camera/recording/LeftCaptureRecovery.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "camera/naming/CaptureCopyNote.h"
#include "camera/naming/CaptureFilePlacement.h"
#include "camera/naming/FinishedCaptureCopy.h"
#include "camera/recording/LeftCaptureRecoveryAtStart.h"
#include "camera/recording/LeftCaptureReport.h"
#include "platform/foundation/DiskRead.h"
#include "platform/foundation/DiskSync.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/Thread.h"
#include "platform/media/MovieCutBack.h"
#include "support/DiskFaults.h"
#include "support/EventLoop.h"
#include "support/Gate.h"
#include "support/KilledRecording.h"
#include "support/LogCapture.h"
#include "support/MovieProbe.h"
#include "support/OtherProcess.h"
#include "support/ProcessThreads.h"
#include "support/SmallDisk.h"

namespace fs = std::filesystem;

namespace {

std::string home() { return std::getenv("HOME"); }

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
      // The questions asked before the hidden copy is made (the recovery's own) do not count.
      int asked = 0;
      copy([&] {
        if (!namesIn(output).empty() && ++asked == 2) raise(SIGKILL);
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

// Another program holding the file's lock, as a running copy of Visualizer holds the movie it
// records, until it is killed; it answers 1 once it holds it.
OtherProcess holding(const std::string& path) {
  return OtherProcess([&] {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
  });
}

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
    copyFinishedCapture(temp + "/movie.mp4", promiseCaptureFile(output + "/Rec0000.mp4"), keptCapturesFolder(temp),
                      keepGoing);
  });
  expectACleanOutputFolderAfterTheNextStart(size);
}

TEST_F(LeftCaptureRecoveryTest, AKillDuringARecoveryCopyLeavesTheNextStartACleanOutputFolder) {
  SmallDisk disk(output, "16m");
  if (!disk.mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
  ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 2));
  const auto size = fs::file_size(temp + "/movie.mp4");
  dieWhileCopying([&](const std::function<bool()>& keepGoing) { recoverLeftCaptures(temp, movies, pictures, {.keepGoing = keepGoing, .foundSome = {}}); });
  expectACleanOutputFolderAfterTheNextStart(size);
}

TEST_F(LeftCaptureRecoveryTest, OnlyOurHiddenCopiesAreRemovedFromTheOutputFolder) {
  fs::create_directories(output + "/.Visualizer-partial-Folder");
  leave(output + "/.Visualizer-partial-a1B2c3", "a partial copy", 1);
  leave(output + "/.Visualizer-partial-a1B2c", "too short a name", 1);
  leave(output + "/.Visualizer-partial-a1B2c3.mp4", "another name", 1);
  leave(output + "/.hidden", "the user's", 1);
  fs::create_symlink(output + "/.hidden", output + "/.Visualizer-partial-Zz9Zz9");
  // The note of a hidden copy named since goes; files of the user's that end as notes do stay.
  ASSERT_TRUE(writeReservationNote(output + "/.Visualizer-partial-Qq1Qq1", output + "/Rec0000.mp4"));
  leave(output + "/lesson.copying", "the user's", 1);
  leave(output + "/lesson.reserving", "the user's", 1);
  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].leftAt, output + "/.Visualizer-partial-a1B2c3");
  EXPECT_EQ(namesIn(output), (std::vector<std::string>{".Visualizer-partial-Folder", ".Visualizer-partial-Zz9Zz9",
                                                       ".Visualizer-partial-a1B2c", ".Visualizer-partial-a1B2c3.mp4",
                                                       ".hidden", "lesson.copying", "lesson.reserving"}));
}

namespace {

// Where in a left movie of three whole fragments the disk fails a read: a share of its length.
class LeftCaptureRecoveryReadError : public LeftCaptureRecoveryTest, public ::testing::WithParamInterface<double> {};

}  // namespace

// Only bytes read can show a torn movie: one the disk does not give is no reason to cut, remove
// or move anything.
TEST_P(LeftCaptureRecoveryReadError, LeavesTheMovieWholeWhereItIsAndTheAlertSaysItCouldNotBeRead) {
  const std::string movie = temp + "/movie.mp4";
  ASSERT_TRUE(leaveKilledRecording(movie, 3));
  const std::optional<std::string> bytes = platform::readFile(movie);
  ASSERT_TRUE(bytes);
  std::vector<LeftCapture> left;
  {
    FailingRead failing(movie, static_cast<std::uint64_t>(GetParam() * static_cast<double>(bytes->size())));
    left = recoverLeftCaptures(temp, movies, pictures);
  }
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::Unreadable);
  EXPECT_EQ(platform::readFile(movie), bytes);
  EXPECT_TRUE(namesIn(output).empty());
  const std::string cause = "the disk of " + movie + " could not be read or written";
  EXPECT_EQ(left[0].cause, cause);
  EXPECT_EQ(leftCaptureLogLine(left[0]),
            "Left capture " + movie + " could not be read (reading the movie: Input/output error); it stays where it "
            "is, untouched");
  const auto message = leftCapturesMessage(left);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->message, "Recordings and snapshots from an earlier session could not be moved into the output folder");
  EXPECT_EQ(message->informative,
            "These could not be read from the disk. They stay where they are, untouched, and Visualizer tries them "
            "again the next time it starts:\n" + movie + " (" + cause + ")");
}

INSTANTIATE_TEST_SUITE_P(Reads, LeftCaptureRecoveryReadError, ::testing::Values(0.03, 0.5, 0.9),
                         [](const auto& info) {
                           return info.index == 0 ? std::string("InTheFirstFragment")
                                  : info.index == 1 ? std::string("InTheMiddle")
                                                    : std::string("InTheLastFragment");
                         });

TEST_F(LeftCaptureRecoveryTest, WhatAnotherRunningCopyHoldsIsLeftAloneAndTheRestRecovered) {
  const std::string live = temp + "/movie.mp4", left = temp + "/movie_2.mp4";
  ASSERT_TRUE(leaveKilledRecording(live, 2));
  ASSERT_TRUE(leaveKilledRecording(left, 1));
  const int leftPictures = picturesInFragments(left, 1);
  fs::create_directories(output);
  const std::string copying = output + "/.Visualizer-partial-Ab12Cd";
  ASSERT_TRUE(platform::writeFileAtomically(copying, "a copy another copy of the program is writing"));
  const std::optional<std::string> liveBytes = platform::readFile(live);
  const OtherProcess recording = holding(live), copy = holding(copying);
  ASSERT_EQ(recording.answer(), 1);
  ASSERT_EQ(copy.answer(), 1);

  const std::vector<LeftCapture> recovered = recoverLeftCaptures(temp, movies, pictures);

  ASSERT_EQ(recovered.size(), 2u);
  const LeftCapture& held = recovered[0].leftAt == live ? recovered[0] : recovered[1];
  const LeftCapture& taken = recovered[0].leftAt == live ? recovered[1] : recovered[0];
  EXPECT_EQ(held.outcome, LeftCapture::Outcome::InUse);
  EXPECT_EQ(leftCaptureLogLine(held), "Left capture " + live +
                                         " is held by another running Visualizer; it is left alone until that "
                                         "Visualizer lets go of it");
  EXPECT_EQ(platform::readFile(live), liveBytes);
  EXPECT_EQ(taken.outcome, LeftCapture::Outcome::Recovered);
  EXPECT_EQ(namesIn(output), (std::vector<std::string>{".Visualizer-partial-Ab12Cd", "Rec0000.mp4"}));
  EXPECT_EQ(decodedPictureCount(output + "/Rec0000.mp4"), leftPictures);
  const auto message = leftCapturesMessage(recovered);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->informative.find(live), std::string::npos) << message->informative;
}

// A Visualizer that quits while a slow disk still holds its movie lets go of its one-copy lock
// first: the start that runs meanwhile finds the movie held, looks at it again and again while
// it stays held, and takes it once that program lets go of it (here: ends), told as any recovery.
TEST_F(LeftCaptureRecoveryTest, WhatAnotherRunningCopyHeldAtTheStartIsRecoveredOnceItLetsGo) {
  LogCapture log;
  const std::string movie = temp + "/movie.mp4", saved = output + "/Rec0000.mp4";
  ASSERT_TRUE(leaveKilledRecording(movie, 2));
  const int wholePictures = picturesInFragments(movie, 2);
  OtherProcess quitting = holding(movie);
  ASSERT_EQ(quitting.answer(), 1);
  // Each look the recovery takes at the movie is a try at its lock.
  const auto looks = std::make_shared<std::atomic<int>>(0);
  platform::failFileLocks([looks, movie](const std::string& path) {
    if (path == movie) ++*looks;
    return 0;
  });
  std::vector<std::vector<LeftCapture>> told;
  LeftCaptureRecoveryAtStart recovery(
      temp, movies, pictures, {.busy = nullptr, .done = [&](const std::vector<LeftCapture>& left) { told.push_back(left); }});
  ASSERT_TRUE(runEventLoopUntil([&] { return told.size() == 1; }));
  ASSERT_EQ(told[0].size(), 1u);
  EXPECT_EQ(told[0][0].outcome, LeftCapture::Outcome::InUse);
  EXPECT_TRUE(namesIn(output).empty());

  // Held through several looks after the first pass, not let go right after the first of them.
  EXPECT_TRUE(runEventLoopUntil([&] { return *looks >= 4; })) << "looked at " << *looks << " times only";
  platform::failFileLocks({});
  EXPECT_EQ(told.size(), 1u);
  EXPECT_TRUE(namesIn(output).empty());
  quitting.kill();
  ASSERT_TRUE(runEventLoopUntil([&] { return told.size() == 2; })) << "the movie was never taken";
  ASSERT_EQ(told[1].size(), 1u);
  EXPECT_EQ(told[1][0].outcome, LeftCapture::Outcome::Recovered);
  EXPECT_EQ(told[1][0].savedAt, saved);
  EXPECT_EQ(namesIn(output), std::vector<std::string>{"Rec0000.mp4"});
  EXPECT_EQ(decodedPictureCount(saved), wholePictures);
  EXPECT_FALSE(fs::exists(movie));
  EXPECT_TRUE(log.mentions("Left capture " + movie + " recovered as " + saved));
  // The alert of a recovery, naming the movie among those being recorded when their program ended.
  EXPECT_EQ(titleOf(told[1]), "Recordings and snapshots from an earlier session were recovered");
  EXPECT_TRUE(told[1][0].leftByEndedProgram);
}

// A quit while the recovery waits for a held capture ends that wait at once, within the quit's
// short wait for the recovery, and the capture stays as it was for the next start.
TEST_F(LeftCaptureRecoveryTest, AQuitWhileTheRecoveryWaitsForAHeldCaptureEndsItAtOnceAndLeavesTheCapture) {
  LogCapture log;
  const std::string movie = temp + "/movie.mp4";
  ASSERT_TRUE(leaveKilledRecording(movie, 2));
  const std::optional<std::string> left = platform::readFile(movie);
  OtherProcess quitting = holding(movie);
  ASSERT_EQ(quitting.answer(), 1);
  int told = 0;
  auto recovery = std::make_unique<LeftCaptureRecoveryAtStart>(
      temp, movies, pictures, LeftCaptureRecoveryAtStart::Told{.busy = nullptr, .done = [&](const auto&) { ++told; }});
  ASSERT_TRUE(runEventLoopUntil([&] { return told == 1; }));
  recovery.reset();
  EXPECT_FALSE(log.mentions("Quit: the recovery of left captures was stopped")) << "the quit waited for the wait";
  EXPECT_TRUE(runEventLoopUntil([&] { return threadsNamed("threadName_Reco") == 0; }))
      << "the recovery's thread went on waiting";
  quitting.kill();
  EXPECT_EQ(platform::readFile(movie), left);
  EXPECT_TRUE(namesIn(output).empty());
  EXPECT_TRUE(runPostedEvents());
  EXPECT_EQ(told, 1);
}

TEST_F(LeftCaptureRecoveryTest, WhereFilesCannotBeLockedNothingIsRecoveredAndTheLogSaysSoOnce) {
  ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 1));
  ASSERT_TRUE(leaveKilledRecording(temp + "/movie_2.mp4", 1));
  leave(temp + "/Kept/Snap0002.png", "snapshot kept", 10);
  const std::optional<std::string> movie = platform::readFile(temp + "/movie.mp4");
  platform::failFileLocks([](const std::string&) { return ENOLCK; });
  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);
  platform::failFileLocks({});

  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::LocksRefused);
  EXPECT_EQ(leftCaptureLogLine(left[0]),
            "Left captures in " + temp + " were not recovered: files there cannot be locked (No locks available), so a "
            "movie another running Visualizer records there cannot be told from a left one; they stay where they are");
  EXPECT_FALSE(leftCapturesMessage(left));
  EXPECT_EQ(namesIn(temp), (std::vector<std::string>{"Kept", "movie.mp4", "movie_2.mp4"}));
  EXPECT_EQ(namesIn(temp + "/Kept"), std::vector<std::string>{"Snap0002.png"});
  EXPECT_EQ(platform::readFile(temp + "/movie.mp4"), movie);
  EXPECT_TRUE(namesIn(output).empty());
}

TEST_F(LeftCaptureRecoveryTest, AMovieWhoseCopyIsWholeInTheFolderItsNoteNamesIsOnlyRemoved) {
  ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 2));
  const std::string saved = home() + "/Lessons/Rec0007.mp4";
  fs::create_directories(home() + "/Lessons");
  fs::copy_file(temp + "/movie.mp4", saved);
  ASSERT_TRUE(platform::writeFileAtomically(temp + "/movie.mp4.copying", home() + "/Lessons"));

  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);

  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::SavedBefore);
  EXPECT_EQ(left[0].savedAt, saved);
  EXPECT_EQ(leftCaptureLogLine(left[0]), "Left capture " + temp + "/movie.mp4 had been saved whole as " + saved +
                                             " before Visualizer ended; it was removed");
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"Kept"});
  EXPECT_EQ(namesIn(home() + "/Lessons"), std::vector<std::string>{"Rec0007.mp4"});
  EXPECT_TRUE(namesIn(output).empty());
  EXPECT_FALSE(leftCapturesMessage(left));
}

TEST_F(LeftCaptureRecoveryTest, AMovieWhoseNotedCopyIsNotWholeIsRecoveredAndTheNoteGoes) {
  ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 2));
  const int wholePictures = picturesInFragments(temp + "/movie.mp4", 2);
  fs::create_directories(output);
  // The same length, one byte differing: a copy the disk did not finish as written.
  std::string damaged = *platform::readFile(temp + "/movie.mp4");
  damaged[damaged.size() / 2] ^= 0x5a;
  ASSERT_TRUE(platform::writeFileAtomically(output + "/Rec0000.mp4", damaged));
  ASSERT_TRUE(platform::writeFileAtomically(temp + "/movie.mp4.copying", output));
  // A note whose movie is gone says nothing.
  ASSERT_TRUE(platform::writeFileAtomically(temp + "/movie_3.mp4.copying", output));

  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);

  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::Recovered);
  EXPECT_EQ(left[0].savedAt, output + "/Rec0001.mp4");
  EXPECT_EQ(decodedPictureCount(output + "/Rec0001.mp4"), wholePictures);
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"Kept"});
}

// Killed after the copy had its name, while the output folder was being synced: the Temp movie
// was never removed.
TEST_F(LeftCaptureRecoveryTest, AKillBetweenNamingTheCopyAndRemovingTheMovieDoesNotSaveItTwice) {
  SmallDisk disk(output, "16m");
  if (!disk.mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
  ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 2));
  const std::optional<std::string> movie = platform::readFile(temp + "/movie.mp4");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::failDiskSyncs([&](const std::string& path) {
      if (path == output) raise(SIGKILL);
      return 0;
    });
    copyFinishedCapture(temp + "/movie.mp4", promiseCaptureFile(output + "/Rec0000.mp4"), keptCapturesFolder(temp));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the copy ended before it was killed";
  ASSERT_EQ(namesIn(output), std::vector<std::string>{"Rec0000.mp4"});
  ASSERT_TRUE(fs::exists(temp + "/movie.mp4"));

  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);

  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::SavedBefore);
  EXPECT_EQ(left[0].savedAt, output + "/Rec0000.mp4");
  EXPECT_EQ(namesIn(output), std::vector<std::string>{"Rec0000.mp4"});
  EXPECT_EQ(platform::readFile(output + "/Rec0000.mp4"), movie);
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"Kept"});
}

TEST_F(LeftCaptureRecoveryTest, ItIsToldOnceBeforeTheFirstCaptureIsTouchedAndAStopLeavesTheRestForTheNextStart) {
  int told = 0;
  EXPECT_TRUE(recoverLeftCaptures(temp, movies, pictures, {.keepGoing = {}, .foundSome = [&] { ++told; }}).empty());
  EXPECT_EQ(told, 0);

  ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 1));
  age(temp + "/movie.mp4", 20);
  ASSERT_TRUE(leaveKilledRecording(temp + "/movie_2.mp4", 1));
  const std::optional<std::string> second = platform::readFile(temp + "/movie_2.mp4");
  // Stopped once the first is in the output folder.
  const std::vector<LeftCapture> left =
      recoverLeftCaptures(temp, movies, pictures,
                          {.keepGoing = [&] { return namesIn(output).empty(); },
                           .foundSome =
                               [&] {
                                 ++told;
                                 EXPECT_EQ(namesIn(temp), (std::vector<std::string>{"Kept", "movie.mp4", "movie_2.mp4"}));
                               }});
  EXPECT_EQ(told, 1);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].leftAt, temp + "/movie.mp4");
  EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::Recovered);
  EXPECT_EQ(platform::readFile(temp + "/movie_2.mp4"), second);
  EXPECT_EQ(namesIn(output), std::vector<std::string>{"Rec0000.mp4"});
}

namespace {

// Where the second name of a movie was given when the program was killed before it removed the
// first (a rename made of a hard link then an unlink, where the folder offers no rename that
// never replaces: NFS).
struct SecondName {
  const char* where;
  std::string folder;  // below home
};

void PrintTo(const SecondName& name, std::ostream* out) { *out << name.where; }

class LeftCaptureRecoverySecondName : public LeftCaptureRecoveryTest, public ::testing::WithParamInterface<SecondName> {};

}  // namespace

TEST_P(LeftCaptureRecoverySecondName, AMovieKilledBetweenItsTwoNamesIsSavedOnceAndOnlyItsTempNameGoes) {
  const std::string movie = temp + "/movie.mp4", named = home() + GetParam().folder + "/Rec0000.mp4";
  ASSERT_TRUE(leaveKilledRecording(movie, 2));
  const std::optional<std::string> bytes = platform::readFile(movie);
  fs::create_directories(output);
  ASSERT_EQ(::link(movie.c_str(), named.c_str()), 0) << std::strerror(errno);
  // The output folder's names are on the disk before the Temp name goes: killed before its sync,
  // the movie's placing never confirmed them.
  bool outputSyncedFirst = false;
  platform::watchDiskSyncs([&](const std::string& path) {
    if (path == output && fs::exists(movie)) outputSyncedFirst = true;
  });
  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);
  platform::watchDiskSyncs({});

  ASSERT_FALSE(left.empty());
  const LeftCapture& temporary = left.back();
  EXPECT_EQ(temporary.leftAt, movie);
  EXPECT_EQ(temporary.outcome, LeftCapture::Outcome::SavedBefore);
  EXPECT_EQ(temporary.savedAt, output + "/Rec0000.mp4");
  EXPECT_EQ(leftCaptureLogLine(temporary), "Left capture " + movie + " had been saved whole as " + output +
                                               "/Rec0000.mp4 before Visualizer ended; it was removed");
  EXPECT_TRUE(outputSyncedFirst);
  EXPECT_EQ(namesIn(output), std::vector<std::string>{"Rec0000.mp4"});
  EXPECT_TRUE(platform::readFile(output + "/Rec0000.mp4") == bytes);
  EXPECT_EQ(fs::hard_link_count(output + "/Rec0000.mp4"), 1u);
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"Kept"});
  EXPECT_TRUE(namesIn(temp + "/Kept").empty());
}

INSTANTIATE_TEST_SUITE_P(Folders, LeftCaptureRecoverySecondName,
                         ::testing::Values(SecondName{"InTheOutputFolder", "/Output"}),
                         [](const auto& info) { return std::string(info.param.where); });

// Killed while it moved a movie into Kept by a second name and the first one's removal (Temp on a
// folder that offers links but no rename that never replaces: NFS): the move is finished, and the
// movie saved once from Kept, also when the output folder is on another disk, where saving it
// leaves the Temp name no second name to be found by.
TEST_F(LeftCaptureRecoveryTest, AMovieKilledWhileItMovedIntoKeptIsSavedOnceFromKept) {
  for (const bool anotherDisk : {false, true}) {
    std::optional<SmallDisk> disk;
    if (anotherDisk && !disk.emplace(output, "16m").mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
    const std::string movie = temp + "/movie.mp4", kept = temp + "/Kept/Rec0000.mp4";
    ASSERT_TRUE(leaveKilledRecording(movie, 2));
    const std::optional<std::string> bytes = platform::readFile(movie);
    ASSERT_EQ(::link(movie.c_str(), kept.c_str()), 0) << std::strerror(errno);

    const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);

    ASSERT_EQ(left.size(), 1u) << anotherDisk;
    EXPECT_EQ(left[0].leftAt, kept) << anotherDisk;
    EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::Recovered) << anotherDisk;
    EXPECT_EQ(namesIn(output), std::vector<std::string>{"Rec0000.mp4"}) << anotherDisk;
    EXPECT_TRUE(platform::readFile(output + "/Rec0000.mp4") == bytes) << anotherDisk;
    EXPECT_EQ(namesIn(temp), std::vector<std::string>{"Kept"}) << anotherDisk;
    EXPECT_TRUE(namesIn(temp + "/Kept").empty()) << anotherDisk;
    fs::remove(output + "/Rec0000.mp4");
  }
}

// Whether the copy is whole is known only from bytes read: a read the disk fails says nothing
// either way, so the movie and its note stay for the next start, which saves it only once.
TEST_F(LeftCaptureRecoveryTest, AReadFailedWhileComparingANotedCopyKeepsTheMovieAndItsNoteForTheNextStart) {
  const std::string movie = temp + "/movie.mp4", note = movie + ".copying", lessons = home() + "/Lessons",
                    copy = lessons + "/Rec0007.mp4";
  ASSERT_TRUE(leaveKilledRecording(movie, 2));
  const std::optional<std::string> bytes = platform::readFile(movie);
  ASSERT_TRUE(bytes);
  fs::create_directories(lessons);
  fs::copy_file(movie, copy);
  ASSERT_TRUE(platform::writeFileAtomically(note, lessons));

  for (const std::string& unread : {copy, movie}) {
    std::vector<LeftCapture> left;
    {
      FailingRead failing(unread, bytes->size() / 2);
      left = recoverLeftCaptures(temp, movies, pictures);
    }
    ASSERT_EQ(left.size(), 1u) << unread;
    EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::Unreadable) << unread;
    EXPECT_EQ(left[0].cause, "the disk of " + unread + " could not be read or written");
    EXPECT_EQ(leftCaptureLogLine(left[0]), "Left capture " + movie + " could not be read (comparing it with its copy in " +
                                               lessons + ": Input/output error); it stays where it is, untouched");
    EXPECT_TRUE(platform::readFile(movie) == bytes) << unread;
    EXPECT_EQ(platform::readFile(note), lessons) << unread;
    EXPECT_TRUE(namesIn(output).empty()) << unread;
  }

  const std::vector<LeftCapture> next = recoverLeftCaptures(temp, movies, pictures);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].outcome, LeftCapture::Outcome::SavedBefore);
  EXPECT_EQ(next[0].savedAt, copy);
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"Kept"});
  EXPECT_EQ(namesIn(lessons), std::vector<std::string>{"Rec0007.mp4"});
  EXPECT_TRUE(namesIn(output).empty());
}

// The movie goes only once its copy and the copy's name are on the disk: a power cut soon after
// must not lose both. A sync the disk fails removes nothing.
TEST_F(LeftCaptureRecoveryTest, AMovieWhoseCopyIsWholeGoesOnlyOnceTheCopyAndItsFolderAreSynced) {
  const std::string movie = temp + "/movie.mp4", note = movie + ".copying", lessons = home() + "/Lessons",
                    copy = lessons + "/Rec0007.mp4";
  ASSERT_TRUE(leaveKilledRecording(movie, 2));
  const std::optional<std::string> bytes = platform::readFile(movie);
  fs::create_directories(lessons);
  fs::copy_file(movie, copy);
  ASSERT_TRUE(platform::writeFileAtomically(note, lessons));

  for (const std::string& refused : {copy, lessons}) {
    std::vector<LeftCapture> left;
    {
      FailingSync failing([&](const std::string& path) { return path == refused; });
      left = recoverLeftCaptures(temp, movies, pictures);
    }
    ASSERT_EQ(left.size(), 1u) << refused;
    EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::NotMoved) << refused;
    EXPECT_EQ(leftCaptureLogLine(left[0]),
              "Left capture " + movie + " could not be recovered: syncing " + copy + ": Input/output error");
    EXPECT_EQ(left[0].cause, "the disk of " + copy + " could not be read or written");
    EXPECT_TRUE(platform::readFile(movie) == bytes) << refused;
    EXPECT_EQ(platform::readFile(note), lessons) << refused;
    EXPECT_TRUE(platform::readFile(copy) == bytes) << refused;
  }

  std::vector<std::string> syncedWhileTheMovieWasThere;
  platform::watchDiskSyncs([&](const std::string& path) {
    if (fs::exists(movie)) syncedWhileTheMovieWasThere.push_back(path);
  });
  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);
  platform::watchDiskSyncs({});
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::SavedBefore);
  EXPECT_EQ(syncedWhileTheMovieWasThere, (std::vector<std::string>{copy, lessons}));
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"Kept"});
  EXPECT_TRUE(platform::readFile(copy) == bytes);
}

// A stop that comes while the recovery reads a left movie, to cut it back: from then on the
// movie is neither cut nor moved, whichever read the stop came with, the last one too (after
// which a torn movie would be cut, and a whole one moved on its disk).
struct StopWhileReading {
  const char* name;
  bool torn;         // a cut-back would shorten it
  bool atLastRead;   // else at the first
};

void PrintTo(const StopWhileReading& c, std::ostream* out) { *out << c.name; }

class LeftCaptureRecoveryStoppedWhileReading : public LeftCaptureRecoveryTest,
                                               public ::testing::WithParamInterface<StopWhileReading> {};

TEST_P(LeftCaptureRecoveryStoppedWhileReading, LeavesTheMovieUncutWhereItIs) {
  const std::string movie = temp + "/movie.mp4";
  ASSERT_TRUE(leaveKilledRecording(movie, 2));
  const auto cutBack = [](const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    const auto cut = platform::media::cutBackToWholeFragments(fd, path);
    ::close(fd);
    return cut.outcome;
  };
  // Whole first, so that a torn one is torn at a known place.
  const auto outcome = cutBack(movie);
  ASSERT_TRUE(outcome == platform::media::MovieCutBackOutcome::Whole ||
              outcome == platform::media::MovieCutBackOutcome::CutBack);
  if (GetParam().torn) fs::resize_file(movie, fs::file_size(movie) - 100);
  // The reads a cut-back of the movie makes, counted on a copy of it.
  const std::string counted = home() + "/counted.mp4";
  fs::copy_file(movie, counted);
  std::atomic<int> reads{0};
  platform::failDiskReads([&](const std::string& read, std::uint64_t, std::size_t) {
    reads += read == counted;
    return 0;
  });
  cutBack(counted);
  platform::failDiskReads({});
  ASSERT_GT(reads, 1);
  const std::optional<std::string> left = platform::readFile(movie);
  const int stopAt = GetParam().atLastRead ? reads.load() : 1;
  std::atomic<bool> stop{false};
  std::atomic<int> seen{0};
  platform::failDiskReads([&](const std::string& read, std::uint64_t, std::size_t) {
    if (read == movie && ++seen == stopAt) stop = true;
    return 0;
  });
  const std::vector<LeftCapture> recovered =
      recoverLeftCaptures(temp, movies, pictures, {.keepGoing = [&] { return !stop; }, .foundSome = {}});
  platform::failDiskReads({});
  ASSERT_TRUE(stop) << "the stop never came";
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered[0].outcome, LeftCapture::Outcome::NotMoved);
  EXPECT_EQ(recovered[0].error, "stopped before it was complete");
  EXPECT_EQ(platform::readFile(movie), left);
  EXPECT_TRUE(namesIn(output).empty());
}

INSTANTIATE_TEST_SUITE_P(Reads, LeftCaptureRecoveryStoppedWhileReading,
                         ::testing::Values(StopWhileReading{"TornAtTheFirstRead", true, false},
                                           StopWhileReading{"TornAtTheLastRead", true, true},
                                           StopWhileReading{"WholeAtTheLastRead", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The program quits while the disk holds a read of the recovery (a slow or failing stick): the
// quit does not wait for the disk, and the recovery, let go, stops with the movie as it was.
TEST_F(LeftCaptureRecoveryTest, AQuitThatGivesUpOnARecoveryReadTheDiskHoldsLeavesTheMovieUntouched) {
  LogCapture log;
  const std::string movie = temp + "/movie.mp4";
  ASSERT_TRUE(leaveKilledRecording(movie, 2));
  fs::resize_file(movie, fs::file_size(movie) - 100);
  const std::optional<std::string> left = platform::readFile(movie);
  HeldRead reads(movie);
  auto recovery = std::make_unique<LeftCaptureRecoveryAtStart>(temp, movies, pictures, LeftCaptureRecoveryAtStart::Told{});
  ASSERT_TRUE(reads.waitUntilHeld());
  recovery.reset();
  EXPECT_TRUE(reads.holding()) << "the quit waited for the disk";
  EXPECT_TRUE(log.mentions("Quit: the recovery of left captures was stopped while the disk held it; what it had not "
                           "moved stays in " + temp));
  reads.release();
  EXPECT_TRUE(log.waitForMention("Left capture " + movie + " could not be recovered: stopped before it was complete"));
  platform::Thread::joinAll();
  EXPECT_EQ(platform::readFile(movie), left);
  EXPECT_TRUE(namesIn(output).empty());
}

namespace {

// How a capture was on its way into a folder whose file system offers neither a rename that
// never replaces nor links (a FUSE exFAT stick, an SMB share) when the program was killed in the
// gap between the name reserved and the rename onto it.
struct KilledAtTheRename {
  const char* saving;
  bool anotherDisk;  // the output folder on a disk of its own
  // Saves the capture, in the child that is killed: the test's temporary and output folders.
  std::function<void(const std::string& temp, const std::string& output)> save;
  std::string savedAs;  // in the output folder, once the next start is done
  std::string bytes;    // what it holds then; empty: the left movie's bytes
  bool whileSaving;     // told as a capture the program was saving
  bool namedInKept;     // being named in the kept-captures folder when killed
};

void PrintTo(const KilledAtTheRename& killed, std::ostream* out) { *out << killed.saving; }

CaptureNaming pictureNaming(const std::string& folder) {
  return {{folder, "Snap", false, CaptureNamedBy::SerialNumber, ".jpg"}, nullptr};
}

const KilledAtTheRename kKilledAtTheRename[] = {
    {"AMovieOnTheSameDisk", false,
     [](const std::string& temp, const std::string& output) {
       moveCaptureIntoFolder(temp + "/movie.mp4", {{output, "Rec", true, CaptureNamedBy::SerialNumber, ".mp4"}, nullptr});
     },
     "Rec0000.mp4", "", false, false},
    {"AMovieCopiedToAnotherDisk", true,
     [](const std::string& temp, const std::string& output) {
       moveCaptureIntoFolder(temp + "/movie.mp4", {{output, "Rec", true, CaptureNamedBy::SerialNumber, ".mp4"}, nullptr});
     },
     "Rec0000.mp4", "", false, false},
    {"ASnapshot", false,
     [](const std::string& temp, const std::string& output) {
       moveCaptureIntoFolder(temp + "/snapshot.jpg", pictureNaming(output));
     },
     "Snap0000.jpg", "picture bytes", true, false},
    {"ASnapshotKeptInTemp", false,
     [](const std::string& temp, const std::string&) {
       moveCaptureIntoFolder(temp + "/snapshot.jpg", pictureNaming(keptCapturesFolder(temp)));
     },
     "Snap0000.jpg", "picture bytes", true, true},
};

class LeftCaptureRecoveryKilledAtTheRename : public LeftCaptureRecoveryTest,
                                             public ::testing::WithParamInterface<KilledAtTheRename> {};

}  // namespace

// The empty file reserved under the capture's name is the program's own to remove: the next start
// removes it and saves the capture once, under that name, from where it waited in Temp.
TEST_P(LeftCaptureRecoveryKilledAtTheRename, TheNextStartRemovesTheEmptyNameAndSavesTheCaptureOnce) {
  const KilledAtTheRename& killed = GetParam();
  std::optional<SmallDisk> disk;
  if (killed.anotherDisk && !disk.emplace(output, "16m").mounted())
    GTEST_SKIP() << "another disk for the output folder needs root";
  fs::create_directories(output);
  if (killed.bytes.empty())
    ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 2));
  else
    ASSERT_TRUE(platform::writeFileAtomically(temp + "/snapshot.jpg", killed.bytes));
  const std::string bytes = killed.bytes.empty() ? *platform::readFile(temp + "/movie.mp4") : killed.bytes;
  const RefusedRenames refused(fileSystemsOfferingNeither().front());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::watchReservedNames([](const std::string&) {
      raise(SIGKILL);
      return 0;
    });
    killed.save(temp, output);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the capture was saved before it was killed";
  const std::string reserved = (killed.namedInKept ? keptCapturesFolder(temp) : output) + "/" + killed.savedAs;
  ASSERT_EQ(fs::file_size(reserved), 0u) << "no empty reservation was left";

  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);

  ASSERT_FALSE(left.empty());
  EXPECT_EQ(left.back().outcome, LeftCapture::Outcome::Recovered) << leftCaptureLogLine(left.back());
  EXPECT_EQ(left.back().savedAt, output + "/" + killed.savedAs);
  EXPECT_EQ(namesIn(output), std::vector<std::string>{killed.savedAs});
  EXPECT_EQ(platform::readFile(output + "/" + killed.savedAs), bytes);
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"Kept"});
  EXPECT_TRUE(namesIn(temp + "/Kept").empty());
  const auto message = leftCapturesMessage(left);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->informative.find("being saved") != std::string::npos, killed.whileSaving) << message->informative;
}

INSTANTIATE_TEST_SUITE_P(Captures, LeftCaptureRecoveryKilledAtTheRename, ::testing::ValuesIn(kKilledAtTheRename),
                         [](const auto& info) { return std::string(info.param.saving); });

// A reservation note says where the program made an empty file; nothing else is removed by it: not
// a file that is no longer empty (another computer saved into it), nor one outside the folders
// where captures are named.
TEST_F(LeftCaptureRecoveryTest, AReservationNoteRemovesOnlyAnEmptyFileUnderACaptureName) {
  const std::string elsewhere = home() + "/Elsewhere/empty";
  fs::create_directories(home() + "/Elsewhere");
  fs::create_directories(output);
  ASSERT_TRUE(platform::createEmptyFile(elsewhere));
  ASSERT_TRUE(platform::writeFileAtomically(output + "/Rec0000.mp4", "another computer's"));
  for (const std::string& named : {output + "/Rec0000.mp4", elsewhere}) {
    ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 2));
    ASSERT_TRUE(writeReservationNote(temp + "/movie.mp4", named));
    const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);
    ASSERT_EQ(left.size(), 1u) << named;
    EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::Recovered) << named;
    EXPECT_EQ(namesIn(temp), std::vector<std::string>{"Kept"}) << named;
  }
  EXPECT_EQ(platform::readFile(output + "/Rec0000.mp4"), "another computer's");
  EXPECT_EQ(platform::pathKind(elsewhere), platform::PathKind::File);
  EXPECT_EQ(namesIn(output), (std::vector<std::string>{"Rec0000.mp4", "Rec0001.mp4", "Rec0002.mp4"}));
}

// The folder a copy note names may be on a stick unplugged or a share not mounted, with the whole
// copy in it: the movie and its note wait until it can be looked at, and are then saved once.
TEST_F(LeftCaptureRecoveryTest, ACopyNoteWhoseFolderIsNotThereNowKeepsTheMovieAndItsNoteForALaterStart) {
  const std::string movie = temp + "/movie.mp4", note = movie + ".copying", stick = home() + "/Stick";
  ASSERT_TRUE(leaveKilledRecording(movie, 2));
  const std::optional<std::string> bytes = platform::readFile(movie);
  ASSERT_TRUE(platform::writeFileAtomically(note, stick));

  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);

  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::FolderNotThere);
  EXPECT_EQ(leftCaptureLogLine(left[0]), "Left capture " + movie + " was being saved into " + stick +
                                             ", which is not there now; it stays where it is until that folder is back");
  const auto message = leftCapturesMessage(left);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->informative,
            "These were being saved into a folder that is not there now (a disk unplugged, a share not connected). "
            "They wait where they are, and Visualizer saves them the first time it starts with that folder back:\n" +
                movie + ", for " + stick);
  EXPECT_TRUE(platform::readFile(movie) == bytes);
  EXPECT_EQ(platform::readFile(note), stick);
  EXPECT_TRUE(namesIn(output).empty());

  fs::create_directories(stick);
  fs::copy_file(movie, stick + "/Rec0007.mp4");
  const std::vector<LeftCapture> next = recoverLeftCaptures(temp, movies, pictures);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].outcome, LeftCapture::Outcome::SavedBefore);
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"Kept"});
  EXPECT_EQ(namesIn(stick), std::vector<std::string>{"Rec0007.mp4"});
  EXPECT_TRUE(namesIn(output).empty());
}

// A name reserved on a stick that is unplugged now stays empty there until the stick is back: the
// note that names it waits with its capture, and the next start with the stick removes the empty
// name and saves the capture under it.
TEST_F(LeftCaptureRecoveryTest, AReservationNoteWhoseFolderIsNotThereNowWaitsForItWithItsCapture) {
  const std::string movie = temp + "/movie.mp4", note = movie + ".reserving", stick = home() + "/Stick";
  movies.folder = stick;
  ASSERT_TRUE(leaveKilledRecording(movie, 2));
  const std::optional<std::string> bytes = platform::readFile(movie);
  ASSERT_TRUE(writeReservationNote(movie, stick + "/Rec0000.mp4"));

  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);

  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::FolderNotThere);
  EXPECT_EQ(left[0].waitsFor, stick);
  EXPECT_TRUE(platform::readFile(movie) == bytes);
  EXPECT_EQ(platform::readFile(note), stick + "/Rec0000.mp4");

  fs::create_directories(stick);
  ASSERT_TRUE(platform::createEmptyFile(stick + "/Rec0000.mp4"));
  const std::vector<LeftCapture> next = recoverLeftCaptures(temp, movies, pictures);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].outcome, LeftCapture::Outcome::Recovered) << leftCaptureLogLine(next[0]);
  EXPECT_EQ(namesIn(stick), std::vector<std::string>{"Rec0000.mp4"});
  EXPECT_TRUE(platform::readFile(stick + "/Rec0000.mp4") == bytes);
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"Kept"});
}

// A movie whose recording had been stopped, and a snapshot's finished picture, were being saved
// when the program ended: the alert says so, and keeps "being recorded" for a movie that was
// still recording. A hidden file a killed program left in Temp is no capture: it goes.
TEST_F(LeftCaptureRecoveryTest, WhatWasBeingSavedIsToldApartFromWhatWasBeingRecorded) {
  ASSERT_TRUE(leaveKilledRecording(temp + "/movie.mp4", 2));
  age(temp + "/movie.mp4", 30);
  ASSERT_TRUE(leaveStoppedRecording(temp + "/movie_2.mp4", 1));
  age(temp + "/movie_2.mp4", 20);
  leave(temp + "/snapshot_2.png", "a finished picture", 10);
  // A note a power cut emptied names nothing: it was made before any name was reserved.
  leave(temp + "/snapshot_2.png.reserving", "", 10);
  leave(temp + "/.Visualizer-partial-aB3xY9", "half a picture", 5);
  // Not ours, though they look near.
  leave(temp + "/snapshots.png", "the user's", 5);
  leave(temp + "/snapshot_02.png", "the user's", 5);

  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);

  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::PartialCopyRemoved);
  EXPECT_EQ(left[0].leftAt, temp + "/.Visualizer-partial-aB3xY9");
  const std::string recorded = output + "/Rec0000.mp4", stopped = output + "/Rec0001.mp4", picture = output + "/Snap0000.png";
  EXPECT_EQ(left[1].savedAt, recorded);
  EXPECT_FALSE(left[1].leftWhileSaving);
  EXPECT_EQ(left[2].savedAt, stopped);
  EXPECT_TRUE(left[2].leftWhileSaving);
  EXPECT_EQ(left[3].savedAt, picture);
  EXPECT_TRUE(left[3].leftWhileSaving);
  EXPECT_EQ(platform::readFile(picture), "a finished picture");
  EXPECT_EQ(decodeMessages(stopped, "error"), "");
  EXPECT_EQ(namesIn(temp), (std::vector<std::string>{"Kept", "snapshot_02.png", "snapshots.png"}));
  const auto message = leftCapturesMessage(left);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->informative,
            "Visualizer ended while these were being recorded. They are now in the output folder, up to the last "
            "second or two before it ended:\n" + recorded + "\n\n"
            "Visualizer ended while these were being saved. They are now in the output folder:\n" + stopped + "\n" +
                picture);
}

namespace {

// The folder a note beside a left movie names, and what the next start makes of it.
struct NotedFolder {
  const char* what;
  bool reservation;  // a reservation note (else a copy note)
  // Makes the folder (below home) as the case has it; its path.
  std::function<std::string(const std::string& home)> make;
  LeftCapture::Outcome outcome;
};

void PrintTo(const NotedFolder& noted, std::ostream* out) { *out << noted.what; }

// The documents folder on another disk, reached through a link in the home folder.
std::string linkedFolder(const std::string& home) {
  fs::create_directories(home + "/OtherDisk/Documents");
  fs::create_directory_symlink(home + "/OtherDisk/Documents", home + "/Documents");
  return home + "/Documents";
}

// A link to a folder on a stick that is not plugged in.
std::string linkToAMissingFolder(const std::string& home) {
  fs::create_directory_symlink(home + "/Stick/Documents", home + "/Documents");
  return home + "/Documents";
}

// A path that runs through a file: a folder was replaced by a file of the same name.
std::string pathThroughAFile(const std::string& home) {
  EXPECT_TRUE(platform::writeFileAtomically(home + "/Stick", "a file, not a folder"));
  return home + "/Stick/Documents";
}

std::string missingFolder(const std::string& home) { return home + "/Stick/Documents"; }

// A link that leads to itself: the folder is not known to be gone, it cannot be looked at.
std::string loopOfLinks(const std::string& home) {
  fs::create_directory_symlink(home + "/Documents", home + "/Documents");
  return home + "/Documents";
}

const NotedFolder kNotedFolders[] = {
    {"ReservationInAFolderReachedThroughALink", true, linkedFolder, LeftCapture::Outcome::Recovered},
    {"ReservationInAMissingFolder", true, missingFolder, LeftCapture::Outcome::FolderNotThere},
    {"ReservationInAFolderLinkedToAMissingOne", true, linkToAMissingFolder, LeftCapture::Outcome::FolderNotThere},
    {"ReservationInAFolderWhosePathRunsThroughAFile", true, pathThroughAFile, LeftCapture::Outcome::FolderNotThere},
    {"ReservationInALoopOfLinks", true, loopOfLinks, LeftCapture::Outcome::NotMoved},
    {"CopyInAFolderReachedThroughALink", false, linkedFolder, LeftCapture::Outcome::SavedBefore},
    {"CopyInAMissingFolder", false, missingFolder, LeftCapture::Outcome::FolderNotThere},
    {"CopyInAFolderLinkedToAMissingOne", false, linkToAMissingFolder, LeftCapture::Outcome::FolderNotThere},
    {"CopyInAFolderWhosePathRunsThroughAFile", false, pathThroughAFile, LeftCapture::Outcome::FolderNotThere},
    {"CopyInALoopOfLinks", false, loopOfLinks, LeftCapture::Outcome::Unreadable},
};

class LeftCaptureRecoveryNotedFolder : public LeftCaptureRecoveryTest,
                                       public ::testing::WithParamInterface<NotedFolder> {};

}  // namespace

// Only a folder that is missing, or whose path runs through a file, is not there: the movie and
// its note wait for it. One reached through a link (the documents folder on another disk) is
// there: the movie is saved under the name reserved in it, or the whole copy found in it leaves
// the movie saved once. One that cannot be looked at is no folder gone: the movie and its note
// stay, the failure told.
TEST_P(LeftCaptureRecoveryNotedFolder, IsNotThereOnlyWhenMissingOrBehindAFile) {
  const NotedFolder& noted = GetParam();
  const std::string movie = temp + "/movie.mp4", folder = noted.make(home());
  ASSERT_TRUE(leaveKilledRecording(movie, 2));
  const std::optional<std::string> bytes = platform::readFile(movie);
  const std::string note = movie + (noted.reservation ? ".reserving" : ".copying");
  const bool there = platform::isDirectory(folder);
  if (noted.reservation) {
    // The movie was about to be named in the folder: killed before the name was reserved (or a
    // power cut took the empty name), it left only the note.
    movies.folder = folder;
    ASSERT_TRUE(writeReservationNote(movie, folder + "/Rec0000.mp4"));
  } else {
    // The movie was copied into the folder, whole, and named there.
    if (there) {
      fs::copy_file(movie, folder + "/Rec0000.mp4");
    }
    ASSERT_TRUE(platform::writeFileAtomically(note, folder));
  }

  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);

  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].outcome, noted.outcome) << leftCaptureLogLine(left[0]);
  if (noted.outcome != LeftCapture::Outcome::Recovered && noted.outcome != LeftCapture::Outcome::SavedBefore) {
    EXPECT_EQ(left[0].waitsFor, noted.outcome == LeftCapture::Outcome::FolderNotThere ? folder : "");
    EXPECT_TRUE(platform::readFile(movie) == bytes);
    EXPECT_TRUE(fs::exists(note));
  } else {
    EXPECT_EQ(left[0].savedAt, folder + "/Rec0000.mp4");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Rec0000.mp4"});
    EXPECT_TRUE(platform::readFile(folder + "/Rec0000.mp4") == bytes);
    EXPECT_EQ(namesIn(temp), std::vector<std::string>{"Kept"});
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, LeftCaptureRecoveryNotedFolder, ::testing::ValuesIn(kNotedFolders),
                         [](const auto& info) { return std::string(info.param.what); });

namespace {

// A file in Temp under a name near the program's own, which it never gives one of its captures.
struct NotOurName {
  const char* what;
  const char* name;
  bool movieBytes;  // it holds a whole movie, which the recovery would move were the name ours
};

void PrintTo(const NotOurName& file, std::ostream* out) { *out << file.name; }

const NotOurName kNotOurNames[] = {
    {"AMovieNameWithAnotherExtension", "movie.txt", false},
    {"AMovieNameWithAPictureExtension", "movie.png", false},
    {"ASnapshotNameWithAMovieExtension", "snapshot.mp4", true},
    {"ASnapshotNameWithAnotherExtension", "snapshot.txt", false},
    {"ANumberFromOne", "movie_1.mp4", true},
    {"ANumberWithALeadingZero", "movie_02.mp4", true},
    {"ANumberWithALetter", "snapshot_2a.png", false},
    {"AnUnderscoreWithoutANumber", "snapshot_.png", false},
    {"ANameThatOnlyBeginsLikeOurs", "movies.mp4", true},
    {"AnExtensionInCapitals", "movie.MP4", true},
};

class LeftCaptureRecoveryNotOurName : public LeftCaptureRecoveryTest, public ::testing::WithParamInterface<NotOurName> {};

}  // namespace

// Only the program's own names are taken from Temp: "movie" or "snapshot", a number from 2, and
// an extension the program writes of that kind. Whatever else is there is the user's.
TEST_P(LeftCaptureRecoveryNotOurName, IsLeftAsItIs) {
  const std::string file = temp + "/" + GetParam().name;
  if (GetParam().movieBytes)
    ASSERT_TRUE(leaveKilledRecording(file, 2));
  else
    leave(file, "the user's", 10);
  const std::optional<std::string> bytes = platform::readFile(file);

  const std::vector<LeftCapture> left = recoverLeftCaptures(temp, movies, pictures);

  EXPECT_TRUE(left.empty()) << leftCaptureLogLine(left.front());
  EXPECT_TRUE(platform::readFile(file) == bytes);
  EXPECT_TRUE(namesIn(output).empty());
}

INSTANTIATE_TEST_SUITE_P(Names, LeftCaptureRecoveryNotOurName, ::testing::ValuesIn(kNotOurNames),
                         [](const auto& info) { return std::string(info.param.what); });

// The recovery at start runs beside the window: what this program makes in Temp meanwhile (a
// movie it records and a snapshot it saves, each locked while it is saved, a capture whose save
// failed, kept) is its own. The recovery takes none of them and tells of none, neither as held by
// another running Visualizer nor as from an earlier session; what an earlier run left is taken.
TEST_F(LeftCaptureRecoveryTest, WhatThisProgramMakesWhileItsRecoveryRunsIsNeitherTakenNorToldOf) {
  LogCapture log;
  const std::string left = temp + "/movie.mp4";
  ASSERT_TRUE(leaveKilledRecording(left, 2));
  age(left, 60);
  // The recovery begins with the hidden files killed programs left in the output folder: it is
  // held there until this program has made its captures.
  fs::create_directories(output);
  const std::string partial = output + "/.Visualizer-partial-Aa1Bb2";
  leave(partial, "a partial copy", 1);
  const auto made = std::make_shared<Gate>();
  platform::failFileLocks([made, partial](const std::string& path) {
    if (path == partial) EXPECT_TRUE(made->wait());
    return 0;
  });
  std::vector<std::vector<LeftCapture>> told;
  LeftCaptureRecoveryAtStart recovery(
      temp, movies, pictures, {.busy = nullptr, .done = [&](const std::vector<LeftCapture>& l) { told.push_back(l); }});

  const std::string recording = temp + "/movie_2.mp4", snapshot = temp + "/snapshot.png",
                    kept = temp + "/Kept/Rec0001.mp4";
  fs::copy_file(left, recording);
  fs::copy_file(left, kept);
  leave(snapshot, "a picture being saved", 0);
  int error = 0;
  const std::optional<platform::FileLock> recordingHeld = platform::FileLock::tryExclusive(recording, &error);
  const std::optional<platform::FileLock> snapshotHeld = platform::FileLock::tryExclusive(snapshot, &error);
  ASSERT_TRUE(recordingHeld && snapshotHeld);
  made->open();

  ASSERT_TRUE(runEventLoopUntil([&] { return told.size() == 1; }));
  EXPECT_TRUE(runEventLoopUntil([&] { return threadsNamed("threadName_Reco") == 0; }))
      << "the recovery went on looking at what this program holds";
  platform::failFileLocks({});
  std::vector<std::string> leftAt;
  for (const LeftCapture& capture : told[0]) leftAt.push_back(capture.leftAt);
  EXPECT_EQ(leftAt, (std::vector<std::string>{partial, left}));
  EXPECT_EQ(told[0].back().outcome, LeftCapture::Outcome::Recovered);
  EXPECT_EQ(namesIn(output), std::vector<std::string>{"Rec0000.mp4"});
  EXPECT_EQ(namesIn(temp), (std::vector<std::string>{"Kept", "movie_2.mp4", "snapshot.png"}));
  EXPECT_EQ(namesIn(temp + "/Kept"), std::vector<std::string>{"Rec0001.mp4"});
  EXPECT_FALSE(log.mentions("held by another running Visualizer"));
  const auto message = leftCapturesMessage(told[0]);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->informative,
            "Visualizer ended while these were being recorded. They are now in the output folder, up to the last "
            "second or two before it ended:\n" + output + "/Rec0000.mp4");
}

// Record puts the movies no recording holds aside into Kept and records under the first free
// name: pressed while the recovery at start runs, it may put aside a movie the recovery found and
// has not taken yet, and record under its name. That name leads to this program's own recording
// now: the recovery leaves it alone and says nothing of it; the movie put aside waits in Kept for
// the next start.
TEST_F(LeftCaptureRecoveryTest, AMovieRecordPutAsideWhileTheRecoveryRanIsLeftToTheRecordingThatTookItsName) {
  LogCapture log;
  const std::string left = temp + "/movie.mp4";
  ASSERT_TRUE(leaveKilledRecording(left, 2));
  fs::create_directories(output);
  const std::string partial = output + "/.Visualizer-partial-Aa1Bb2";
  leave(partial, "a partial copy", 1);
  const auto recorded = std::make_shared<Gate>();
  platform::failFileLocks([recorded, partial](const std::string& path) {
    if (path == partial) EXPECT_TRUE(recorded->wait());
    return 0;
  });
  std::vector<std::vector<LeftCapture>> told;
  LeftCaptureRecoveryAtStart recovery(
      temp, movies, pictures, {.busy = nullptr, .done = [&](const std::vector<LeftCapture>& l) { told.push_back(l); }});

  fs::rename(left, temp + "/Kept/movie.mp4");
  leave(left, "this program's recording", 0);
  int error = 0;
  const std::optional<platform::FileLock> recording = platform::FileLock::tryExclusive(left, &error);
  ASSERT_TRUE(recording);
  recorded->open();

  ASSERT_TRUE(runEventLoopUntil([&] { return told.size() == 1; }));
  EXPECT_TRUE(runEventLoopUntil([&] { return threadsNamed("threadName_Reco") == 0; }))
      << "the recovery went on looking at this program's recording";
  platform::failFileLocks({});
  ASSERT_EQ(told[0].size(), 1u);
  EXPECT_EQ(told[0][0].outcome, LeftCapture::Outcome::PartialCopyRemoved);
  EXPECT_FALSE(log.mentions("held by another running Visualizer"));
  EXPECT_EQ(platform::readFile(left), "this program's recording");
  EXPECT_EQ(namesIn(temp + "/Kept"), std::vector<std::string>{"movie.mp4"});
  EXPECT_TRUE(namesIn(output).empty());
}
