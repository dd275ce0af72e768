#include "camera/naming/CaptureFilePlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <future>
#include <iterator>
#include <thread>
#include <utility>

#include "camera/naming/CaptureCopyNote.h"
#include "camera/naming/CopyUnderWay.h"
#include "platform/foundation/DiskSync.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Thread.h"
#include "support/DiskFaults.h"
#include "support/SmallDisk.h"

namespace {

std::string home() { return std::getenv("HOME"); }

class CaptureFilePlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::createDirectories(temp));
    ASSERT_TRUE(platform::createDirectories(output));
    ASSERT_TRUE(platform::writeFileAtomically(source, "movie bytes"));
  }

  CaptureNaming movieNaming(const std::string& folder) const {
    return {{folder, "Rec", true, CaptureNamedBy::SerialNumber, ".mp4"}, nullptr};
  }

  const std::string temp = home() + "/Temp", output = home() + "/Output", source = temp + "/movie.mp4";
};

}  // namespace

// A name the disk did not confirm may be gone after a power cut: nothing is called placed before
// its folder is synced, and the capture stays where it was.
TEST_F(CaptureFilePlacementTest, OnTheSameDiskAFailedFolderSyncPlacesNothingAndTheSourceStays) {
  FailingSync failing([&](const std::string& path) { return path == output; });
  const CapturePlacement placed = moveCaptureIntoFolder(source, movieNaming(output));
  EXPECT_FALSE(placed.placed());
  EXPECT_FALSE(placed.stopped);
  EXPECT_EQ(placed.logText(), "syncing " + output + ": Input/output error");
  EXPECT_EQ(placed.cause(), "the disk of " + output + " could not be read or written");
  EXPECT_TRUE(placed.unconfirmedPath.empty());
  EXPECT_EQ(platform::readFile(source), "movie bytes");
  EXPECT_TRUE(namesIn(output).empty());
}

// A disk failing all at once: the name is not confirmed, nor can the file get its old name back.
TEST_F(CaptureFilePlacementTest, AMovedCaptureThatCanGoNeitherWaySaysWhereItIs) {
  FailingSync failing([&](const std::string& path) {
    if (path != output) return false;
    platform::refuseRenamesWithoutReplacing(EIO, EIO);
    return true;
  });
  const CapturePlacement placed = moveCaptureIntoFolder(source, movieNaming(output));
  platform::refuseRenamesWithoutReplacing(0, 0);
  EXPECT_FALSE(placed.placed());
  EXPECT_EQ(placed.cause(), "the disk of " + output + " could not be read or written");
  EXPECT_EQ(placed.unconfirmedPath, output + "/Rec0000.mp4");
  EXPECT_EQ(platform::readFile(placed.unconfirmedPath), "movie bytes");
}

TEST_F(CaptureFilePlacementTest, OnAnotherDiskAFailedFolderSyncLeavesNothingThereAndTheSourceWhereItWas) {
  SmallDisk disk(output, "1m");
  if (!disk.mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
  FailingSync failing([&](const std::string& path) { return path == output; });
  const CapturePlacement placed = moveCaptureIntoFolder(source, movieNaming(output));
  EXPECT_FALSE(placed.placed());
  EXPECT_EQ(placed.cause(), "the disk of " + output + " could not be read or written");
  EXPECT_TRUE(namesIn(output).empty());
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"movie.mp4"});
  EXPECT_EQ(platform::readFile(source), "movie bytes");
}

// A finished capture written as bytes has its name only once they are whole on the disk: while the
// disk holds their sync, only a hidden file, locked, is there; then the first free name of its form.
TEST_F(CaptureFilePlacementTest, WrittenBytesAreNamedOnlyOnceWholeOnTheDiskAndStayLockedThroughEveryMove) {
  ASSERT_TRUE(platform::writeFileAtomically(temp + "/snapshot.png", "left by a killed program"));
  HeldSync slow([&](const std::string& path) { return isInFolder(path, temp); });
  std::optional<platform::FileLock> lock;
  const CaptureNamePromise name = promiseCaptureFile(temp + "/snapshot.png");
  auto writing = std::async(std::launch::async, [&] {
    return writeWholeCaptureFile("picture bytes", CaptureNaming{{}, &name}, lock);
  });
  ASSERT_TRUE(slow.waitUntilHeld());
  const std::vector<std::string> whileSynced = namesIn(temp);
  ASSERT_EQ(whileSynced.size(), 3u);
  EXPECT_TRUE(whileSynced[0].starts_with(".Visualizer-partial-")) << whileSynced[0];
  EXPECT_EQ(removeLeftPartialCaptures(temp), std::vector<std::string>{}) << "the sweep at a start took it";
  slow.release();
  const CapturePlacement written = writing.get();
  EXPECT_EQ(written.path, temp + "/snapshot_2.png") << written.logText();
  EXPECT_EQ(namesIn(temp), (std::vector<std::string>{"movie.mp4", "snapshot.png", "snapshot_2.png"}));
  EXPECT_EQ(platform::readFile(temp + "/snapshot.png"), "left by a killed program");
  EXPECT_EQ(platform::readFile(written.path), "picture bytes");
  // Moved on into the output folder, the file is still locked while the lock lives.
  const CapturePlacement moved = moveCaptureIntoFolder(written.path, movieNaming(output));
  ASSERT_TRUE(moved.placed()) << moved.logText();
  int error = 0;
  EXPECT_FALSE(platform::FileLock::tryExclusive(moved.path, &error));
  EXPECT_TRUE(platform::isHeldElsewhere(error)) << error;
  lock.reset();
  EXPECT_TRUE(platform::FileLock::tryExclusive(moved.path, &error));
}

// Bytes the disk did not take whole, or whose name it did not confirm, leave nothing behind.
TEST_F(CaptureFilePlacementTest, WrittenBytesTheDiskDoesNotTakeLeaveNothingBehind) {
  for (const bool failTheFolder : {false, true}) {
    FailingSync failing([&](const std::string& path) { return failTheFolder ? path == temp : isInFolder(path, temp); });
    std::optional<platform::FileLock> lock;
    const CaptureNamePromise name = promiseCaptureFile(temp + "/snapshot.png");
    const CapturePlacement written = writeWholeCaptureFile("picture bytes", CaptureNaming{{}, &name}, lock);
    EXPECT_FALSE(written.placed()) << failTheFolder;
    EXPECT_EQ(written.cause(), "the disk of " + temp + " could not be read or written");
    EXPECT_FALSE(lock) << failTheFolder;
    EXPECT_EQ(namesIn(temp), std::vector<std::string>{"movie.mp4"}) << failTheFolder;
  }
}

// A program killed while it named bytes it had written whole leaves the hidden file and its note
// (and the empty name it reserved, when the kill came after that): the next start gives the hidden
// file the name, and one whose naming the disk fails (a writeback error, which the disk reports
// once) waits, with its note, for a later start, which no sweep of hidden files takes it from.
TEST_F(CaptureFilePlacementTest, AWholeHiddenFileLeftWhileItWasNamedIsGivenTheNameItsNoteNames) {
  const std::string hidden = temp + "/.Visualizer-partial-a1B2c3", name = temp + "/snapshot.png";
  ASSERT_TRUE(platform::writeFileAtomically(hidden, "picture bytes"));
  ASSERT_TRUE(writeReservationNote(hidden, name));
  // Failing as the empty name goes, then as the hidden file is named.
  for (const bool reserved : {true, false}) {
    if (reserved) ASSERT_TRUE(platform::createEmptyFile(name));
    int syncs = 0;
    FailingSync failing([&](const std::string& path) { return path == temp && ++syncs == 1; });
    const std::vector<LeftWholeFile> failed = nameLeftWholeCaptureFiles(temp);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].leftAt, hidden);
    EXPECT_FALSE(failed[0].named.placed());
    EXPECT_EQ(failed[0].named.cause(), "the disk of " + temp + " could not be read or written");
    EXPECT_TRUE(removeLeftPartialCaptures(temp).empty());
    EXPECT_EQ(platform::readFile(hidden), "picture bytes");
    EXPECT_TRUE(hasReservationNote(hidden));
  }

  const std::vector<LeftWholeFile> named = nameLeftWholeCaptureFiles(temp);
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].named.path, name);
  EXPECT_EQ(platform::readFile(name), "picture bytes");
  EXPECT_EQ(namesIn(temp), (std::vector<std::string>{"movie.mp4", "snapshot.png"}));
}

// What the note names is given only where nothing else is (a file put under the empty name since
// keeps it), and a hidden file a running program still holds is left to it.
TEST_F(CaptureFilePlacementTest, AWholeHiddenFileTakesNoOtherFilesNameAndOneStillHeldIsLeftAlone) {
  const std::string left = temp + "/.Visualizer-partial-a1B2c3", held = temp + "/.Visualizer-partial-d4E5f6";
  for (const std::string& hidden : {left, held}) {
    ASSERT_TRUE(platform::writeFileAtomically(hidden, "picture bytes"));
    ASSERT_TRUE(writeReservationNote(hidden, temp + "/snapshot.png"));
  }
  ASSERT_TRUE(platform::writeFileAtomically(temp + "/snapshot.png", "another program's"));
  int error = 0;
  const std::optional<platform::FileLock> holding = platform::FileLock::tryExclusive(held, &error);
  ASSERT_TRUE(holding) << error;

  const std::vector<LeftWholeFile> named = nameLeftWholeCaptureFiles(temp);

  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].leftAt, left);
  EXPECT_EQ(named[0].named.path, temp + "/snapshot_2.png");
  EXPECT_EQ(platform::readFile(temp + "/snapshot.png"), "another program's");
  EXPECT_EQ(platform::readFile(temp + "/snapshot_2.png"), "picture bytes");
  EXPECT_EQ(platform::readFile(held), "picture bytes");
  EXPECT_TRUE(hasReservationNote(held));
}

// Some shared folders of virtual machines have no sync of a folder at all.
TEST_F(CaptureFilePlacementTest, AFolderWhoseFileSystemOffersNoFolderSyncTakesCaptures) {
  FailingSync failing([&](const std::string& path) { return path == output; }, EINVAL);
  const CapturePlacement placed = moveCaptureIntoFolder(source, movieNaming(output));
  EXPECT_EQ(placed.path, output + "/Rec0000.mp4");
  EXPECT_EQ(platform::readFile(output + "/Rec0000.mp4"), "movie bytes");
}

// A slow USB stick takes the copy's last sync past the time a quitting program waits.
TEST_F(CaptureFilePlacementTest, ACopyWhoseSyncTheDiskHoldsGoesAtOnceWhenToldToStop) {
  SmallDisk disk(output, "1m");
  if (!disk.mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
  HeldSync slow([&](const std::string& path) { return isInFolder(path, output); });
  std::atomic<bool> stop{false};
  auto placing = std::async(std::launch::async, [&] {
    return moveCaptureIntoFolder(source, movieNaming(output), [&] { return !stop; });
  });
  ASSERT_TRUE(slow.waitUntilHeld());
  ASSERT_EQ(namesIn(output).size(), 1u);
  stop = true;
  ASSERT_EQ(placing.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the copy waited for the disk";
  const CapturePlacement placed = placing.get();
  EXPECT_TRUE(placed.stopped);
  EXPECT_FALSE(placed.placed());
  // Gone while the disk still holds its sync.
  EXPECT_TRUE(slow.holding());
  EXPECT_TRUE(namesIn(output).empty());
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"movie.mp4"});
  EXPECT_EQ(platform::readFile(source), "movie bytes");
  slow.release();
  platform::Thread::joinAll();
}

// A slow USB stick holds the copy in a write longer than a quitting program waits, and a thread
// in the kernel cannot be stopped: whoever gives up on the copy takes its hidden file and its note
// away at once, and the copy names nothing when the disk lets it go.
TEST_F(CaptureFilePlacementTest, ACopyTheDiskHoldsInAWriteIsGivenUpAtOnceWithNothingLeftBehind) {
  SmallDisk disk(output, "1m");
  if (!disk.mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
  HeldWrite slow([&](const std::string& path) { return isInFolder(path, output); });
  std::atomic<bool> stop{false};
  CopyUnderWay underWay;
  auto placing = std::async(std::launch::async, [&] {
    return moveCaptureIntoFolder(source, movieNaming(output), [&] { return !stop; }, &underWay);
  });
  ASSERT_TRUE(slow.waitUntilHeld());
  ASSERT_EQ(namesIn(output).size(), 1u);
  ASSERT_EQ(namesIn(temp), (std::vector<std::string>{"movie.mp4", "movie.mp4.copying"}));
  stop = true;
  const CopyUnderWay::GivenUp given = underWay.giveUp();
  EXPECT_TRUE(given.stoppedACopy);
  EXPECT_EQ(given.removed.size(), 2u);
  // Gone while the disk still holds the write.
  EXPECT_TRUE(slow.holding());
  EXPECT_TRUE(namesIn(output).empty());
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"movie.mp4"});
  slow.release();
  ASSERT_EQ(placing.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  const CapturePlacement placed = placing.get();
  EXPECT_TRUE(placed.stopped);
  EXPECT_FALSE(placed.placed());
  EXPECT_TRUE(namesIn(output).empty());
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"movie.mp4"});
  EXPECT_EQ(platform::readFile(source), "movie bytes");
}

// Once the copy is naming its capture, giving up on it removes nothing: the capture is whole
// under its name, and the copy ends by itself.
TEST_F(CaptureFilePlacementTest, GivingUpOnACopyThatIsNamingItsCaptureLeavesItToEnd) {
  SmallDisk disk(output, "1m");
  if (!disk.mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
  HeldSync slow([&](const std::string& path) { return path == output; });
  CopyUnderWay underWay;
  auto placing = std::async(std::launch::async, [&] {
    return moveCaptureIntoFolder(source, movieNaming(output), [] { return true; }, &underWay);
  });
  ASSERT_TRUE(slow.waitUntilHeld());
  ASSERT_EQ(namesIn(output), std::vector<std::string>{"Rec0000.mp4"});
  const CopyUnderWay::GivenUp given = underWay.giveUp();
  EXPECT_FALSE(given.stoppedACopy);
  EXPECT_TRUE(given.removed.empty());
  EXPECT_EQ(namesIn(temp), (std::vector<std::string>{"movie.mp4", "movie.mp4.copying"}));
  slow.release();
  ASSERT_EQ(placing.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(placing.get().path, output + "/Rec0000.mp4");
  EXPECT_EQ(platform::readFile(output + "/Rec0000.mp4"), "movie bytes");
  EXPECT_TRUE(namesIn(temp).empty());
  platform::Thread::joinAll();
}

namespace {

class CaptureFilePlacementRefused : public CaptureFilePlacementTest,
                                    public ::testing::WithParamInterface<RenameRefusal> {};

}  // namespace

TEST_P(CaptureFilePlacementRefused, EveryCaptureGetsItsNameAndNoneReplacesAFile) {
  const RefusedRenames refused(GetParam());
  ASSERT_TRUE(platform::writeFileAtomically(output + "/Rec0000.mp4", "the user's"));
  const CapturePlacement movie = moveCaptureIntoFolder(source, movieNaming(output));
  EXPECT_EQ(movie.path, output + "/Rec0001.mp4") << movie.logText();
  EXPECT_EQ(namesIn(output), (std::vector<std::string>{"Rec0000.mp4", "Rec0001.mp4"}));
  EXPECT_EQ(platform::readFile(output + "/Rec0000.mp4"), "the user's");
  EXPECT_EQ(platform::readFile(output + "/Rec0001.mp4"), "movie bytes");
  EXPECT_TRUE(namesIn(temp).empty());
}

INSTANTIATE_TEST_SUITE_P(FileSystems, CaptureFilePlacementRefused, ::testing::ValuesIn(fileSystemsOfferingNeither()),
                         [](const auto& info) { return std::string(info.param.fileSystem); });

// A second computer saves into the same shared folder under the very name a capture was about
// to take: its file stays, and the capture takes the next name.
TEST_P(CaptureFilePlacementRefused, AFileAnotherComputerSavesUnderTheNameMeanwhileIsNeverReplaced) {
  const RefusedRenames refused(GetParam());
  std::vector<std::string> savedByTheOther;
  bool otherSaves = true;  // at the first name each capture goes for
  const NameGap gap([&](const std::string& name) {
    if (std::exchange(otherSaves, false)) {
      EXPECT_TRUE(platform::writeFileAtomically(name, "another computer's"));
      savedByTheOther.push_back(name);
    }
    return 0;
  });
  const CapturePlacement movie = moveCaptureIntoFolder(source, movieNaming(output));
  EXPECT_EQ(movie.path, output + "/Rec0001.mp4") << movie.logText();
  EXPECT_EQ(savedByTheOther, std::vector<std::string>{output + "/Rec0000.mp4"});
  EXPECT_EQ(platform::readFile(output + "/Rec0000.mp4"), "another computer's");
  EXPECT_EQ(platform::readFile(output + "/Rec0001.mp4"), "movie bytes");
  EXPECT_TRUE(namesIn(temp).empty());
}

// A share that does not answer a look at the name it reserved: the capture is not placed and says
// the disk's reason, nothing is left under any name, and no other name is tried.
TEST_P(CaptureFilePlacementRefused, ALookAtTheReservedNameThatFailsKeepsTheCaptureWithTheDisksReason) {
  const RefusedRenames refused(GetParam());
  const FailingReservationLooks looks(EIO);
  const CapturePlacement movie = moveCaptureIntoFolder(source, movieNaming(output));
  EXPECT_FALSE(movie.placed());
  EXPECT_EQ(movie.logText(), "moving " + source + " into " + output + ": Input/output error");
  EXPECT_EQ(movie.cause(), "the disk of " + output + " could not be read or written");
  EXPECT_TRUE(namesIn(output).empty());
  EXPECT_EQ(namesIn(temp), std::vector<std::string>{"movie.mp4"});
  EXPECT_EQ(platform::readFile(source), "movie bytes");
}

// While a name is reserved, a note beside the file the next start would save the capture from
// names it. Once the capture has its name, no note is left.
TEST_P(CaptureFilePlacementRefused, EachReservationIsNotedBesideTheCaptureUntilItIsTaken) {
  const RefusedRenames refused(GetParam());
  std::vector<std::pair<std::string, std::string>> notes;  // each note seen in the gap, with what it names
  const NameGap gap([&](const std::string& reserved) {
    for (const std::string& folder : {temp, output})
      for (const std::string& name : namesIn(folder))
        if (name.ends_with(".reserving")) notes.emplace_back(name, *platform::readFile(folder + "/" + name));
    EXPECT_EQ(platform::pathKind(reserved), platform::PathKind::File);
    return 0;
  });
  ASSERT_TRUE(moveCaptureIntoFolder(source, movieNaming(output)).placed());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], (std::pair<std::string, std::string>{"movie.mp4.reserving", output + "/Rec0000.mp4"}));
  EXPECT_EQ(namesIn(output), std::vector<std::string>{"Rec0000.mp4"});
  EXPECT_TRUE(namesIn(temp).empty());
}

// A power cut after the name was reserved leaves an empty file under it, which the next start
// removes only when it finds the note: the note's bytes, then its folder's list of names, reach
// the disk before anything is reserved.
TEST_P(CaptureFilePlacementRefused, AReservationNoteIsOnTheDiskBeforeTheNameIsReserved) {
  const RefusedRenames refused(GetParam());
  const std::string note = source + ".reserving", reserved = output + "/Rec0000.mp4";
  std::vector<std::string> syncedFirst;  // the files and folders synced while the name was free
  platform::watchDiskSyncs([&](const std::string& path) {
    if (platform::pathKind(reserved) == platform::PathKind::Missing) syncedFirst.push_back(path);
  });
  const CapturePlacement movie = moveCaptureIntoFolder(source, movieNaming(output));
  platform::watchDiskSyncs({});
  ASSERT_EQ(movie.path, reserved) << movie.logText();
  const auto noteSynced = std::find(syncedFirst.begin(), syncedFirst.end(), note);
  ASSERT_TRUE(noteSynced != syncedFirst.end())
      << "the note was not synced before the name was reserved; synced: " << ::testing::PrintToString(syncedFirst);
  EXPECT_TRUE(std::find(std::next(noteSynced), syncedFirst.end(), temp) != syncedFirst.end())
      << "the note's folder was not synced after it; synced: " << ::testing::PrintToString(syncedFirst);
}

// Copied to another disk, the capture is saved at the next start from where it was, not from its
// hidden copy there: the note is beside it.
TEST_P(CaptureFilePlacementRefused, AReservationForACopyToAnotherDiskIsNotedBesideTheSource) {
  SmallDisk disk(output, "1m");
  if (!disk.mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
  const RefusedRenames refused(GetParam());
  std::vector<std::string> tempNames;
  const NameGap gap([&](const std::string&) {
    tempNames = namesIn(temp);
    return 0;
  });
  ASSERT_TRUE(moveCaptureIntoFolder(source, movieNaming(output)).placed());
  EXPECT_EQ(tempNames, (std::vector<std::string>{"movie.mp4", "movie.mp4.copying", "movie.mp4.reserving"}));
  EXPECT_EQ(namesIn(output), std::vector<std::string>{"Rec0000.mp4"});
  EXPECT_TRUE(namesIn(temp).empty());
}

// Another Visualizer that starts while a copy to another disk is being named (here in the gap of
// a stick that offers neither a rename that never replaces nor links) removes the hidden files a
// killed program left there: the copy's own is locked until it has its name, so it is left alone
// and the capture is placed whole.
TEST_P(CaptureFilePlacementRefused, AStartOfAnotherCopyWhileTheCopyIsNamedLeavesItsHiddenFileAlone) {
  SmallDisk disk(output, "1m");
  if (!disk.mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
  const RefusedRenames refused(GetParam());
  std::vector<std::string> hidden, removed;
  const NameGap gap([&](const std::string&) {
    for (const std::string& name : namesIn(output))
      if (isPartialCaptureName(name)) hidden.push_back(name);
    removed = removeLeftPartialCaptures(output);
    return 0;
  });
  const CapturePlacement movie = moveCaptureIntoFolder(source, movieNaming(output));
  EXPECT_EQ(hidden.size(), 1u) << "the gap came with no hidden copy in it";
  EXPECT_TRUE(removed.empty()) << ::testing::PrintToString(removed);
  EXPECT_EQ(movie.path, output + "/Rec0000.mp4") << movie.logText();
  EXPECT_EQ(platform::readFile(output + "/Rec0000.mp4"), "movie bytes");
  EXPECT_EQ(namesIn(output), std::vector<std::string>{"Rec0000.mp4"});
  EXPECT_TRUE(namesIn(temp).empty());
}
