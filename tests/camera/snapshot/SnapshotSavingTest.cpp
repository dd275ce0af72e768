// How a snapshot's picture reaches the output folder: whole in Temp first, then moved in as a
// movie is, so that no quit, kill or other start loses it, leaves half of it, or saves it twice.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "camera/naming/CaptureFilePlacement.h"
#include "camera/naming/CopyUnderWay.h"
#include "camera/recording/LeftCaptureRecovery.h"
#include "camera/recording/LeftCaptureReport.h"
#include "camera/snapshot/SnapshotOutput.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Thread.h"
#include "support/DiskFaults.h"
#include "support/Gate.h"
#include "support/SmallDisk.h"

namespace fs = std::filesystem;

namespace {

std::string home() { return std::getenv("HOME"); }

class SnapshotSavingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp);
    fs::create_directories(output);
    // A camera's photo, as the photo output leaves it in Temp: a gradient no encoder keeps by chance.
    cv::Mat photo(48, 64, CV_8UC3);
    for (int y = 0; y < photo.rows; ++y)
      for (int x = 0; x < photo.cols; ++x) photo.at<cv::Vec3b>(y, x) = cv::Vec3b(x * 4, y * 5, 128);
    ASSERT_TRUE(cv::imwrite(photoPath, photo));
    job.mainPhotoPath = photoPath;
    job.frame = photo.size();
    job.outputFormat = 2;  // PNG: the picture comes back exactly
    job.quality = 1;
    job.file = {output, "Snap", false, CaptureNamedBy::SerialNumber, ".png"};
    job.tempFolder = temp;
    // The picture a snapshot makes of it: the photo with an opaque alpha.
    cv::Mat expected;
    cv::cvtColor(cv::imread(photoPath, cv::IMREAD_COLOR), expected, cv::COLOR_BGR2BGRA);
    picture = expected;
  }

  // Whether the file holds the snapshot's whole picture.
  bool holdsThePicture(const std::string& path) const {
    const cv::Mat back = cv::imread(path, cv::IMREAD_UNCHANGED);
    return back.size() == picture.size() && back.type() == picture.type() && cv::norm(back, picture, cv::NORM_INF) == 0;
  }

  std::vector<LeftCapture> nextStart() {
    return recoverLeftCaptures(temp, {output, "Rec", true, CaptureNamedBy::SerialNumber, ".mp4"}, job.file);
  }

  const std::string temp = home() + "/Temp", output = home() + "/Output", photoPath = temp + "/20261216_120000.jpg";
  SnapshotJob job;
  cv::Mat picture;
};

// Where a program writing the snapshot is killed, and what the next start then finds.
struct KilledWhileSaving {
  const char* when;
  bool anotherDisk;
  bool tempRefuses;  // Temp on a full disk: the picture goes straight into the output folder
  // The disk call it is killed at, for a path `at` picks: a sync (file or folder), a write, or the
  // gap between a name reserved and the rename onto it, on a file system offering neither a rename
  // that never replaces nor links (a FUSE exFAT stick, an SMB share).
  enum class Call { Sync, Write, ReservedName } call;
  std::function<bool(const std::string& path, const std::string& temp, const std::string& output)> at;
  bool pictureSaved;  // the next start has it, once, in the output folder
  bool photoStays;    // the camera's photo is still in Temp
};

void PrintTo(const KilledWhileSaving& killed, std::ostream* out) { *out << killed.when; }

bool isHiddenFileIn(const std::string& path, const std::string& folder) {
  return platform::folderOf(path) == folder && isPartialCaptureName(fs::path(path).filename().string());
}

using Call = KilledWhileSaving::Call;

const KilledWhileSaving kKilledWhileSaving[] = {
    // Not yet whole on the disk: nothing of it may come back, the camera's photo stays.
    {"WhileItsPictureIsSyncedInTemp", false, false, Call::Sync,
     [](const std::string& path, const std::string& temp, const std::string&) { return isHiddenFileIn(path, temp); },
     false, true},
    // Whole, and being named: the next start gives it its name, and saves it.
    {"AtItsReservedNameInTemp", false, false, Call::ReservedName,
     [](const std::string& path, const std::string& temp, const std::string&) { return isInFolder(path, temp); }, true,
     true},
    {"WhileItsNameInTheOutputFolderIsSynced", false, false, Call::Sync,
     [](const std::string& path, const std::string&, const std::string& output) { return path == output; }, true, false},
    {"WhileItIsCopiedToAnotherDisk", true, false, Call::Write,
     [](const std::string& path, const std::string&, const std::string& output) { return isInFolder(path, output); },
     true, false},
    {"WhileItsCopyOnAnotherDiskIsSynced", true, false, Call::Sync,
     [](const std::string& path, const std::string&, const std::string& output) { return isInFolder(path, output); },
     true, false},
    // Temp refused it: until it is whole under its name in the output folder, the camera's photo is
    // what there is.
    {"WhileItIsWrittenIntoTheOutputFolderAfterTempRefusedIt", false, true, Call::Sync,
     [](const std::string& path, const std::string&, const std::string& output) { return isHiddenFileIn(path, output); },
     false, true},
    {"AtItsReservedNameInTheOutputFolderAfterTempRefusedIt", false, true, Call::ReservedName,
     [](const std::string& path, const std::string&, const std::string& output) { return isInFolder(path, output); },
     true, true},
    {"WhileItsNameInTheOutputFolderIsSyncedAfterTempRefusedIt", false, true, Call::Sync,
     [](const std::string& path, const std::string&, const std::string& output) { return path == output; }, true, true},
};

class SnapshotKilledWhileSaving : public SnapshotSavingTest, public ::testing::WithParamInterface<KilledWhileSaving> {};

}  // namespace

TEST_F(SnapshotSavingTest, ThePictureIsPutInTheOutputFolderWholeAndNothingIsLeftInTemp) {
  const SnapshotWritten written = writeSnapshot(job);
  EXPECT_TRUE(written.inOutputFolder);
  EXPECT_EQ(written.path, output + "/Snap0000.png");
  EXPECT_TRUE(holdsThePicture(written.path));
  EXPECT_TRUE(namesIn(temp).empty());
}

// Temp on a full disk need not lose a picture the output folder has room for: it goes there whole
// at once, and only then do the photos it was made of go.
TEST_F(SnapshotSavingTest, APictureAFullTempDoesNotTakeIsWrittenWholeIntoTheOutputFolder) {
  FailingSync full([&](const std::string& path) { return isHiddenFileIn(path, temp); }, ENOSPC);
  const SnapshotWritten written = writeSnapshot(job);
  EXPECT_TRUE(written.inOutputFolder) << written.outputError;
  EXPECT_EQ(written.path, output + "/Snap0000.png");
  EXPECT_TRUE(holdsThePicture(written.path));
  EXPECT_EQ(namesIn(output), std::vector<std::string>{"Snap0000.png"});
  EXPECT_TRUE(namesIn(temp).empty());
  EXPECT_TRUE(nextStart().empty());
}

TEST_P(SnapshotKilledWhileSaving, TheNextStartSavesThePictureOnceOrNothingOfIt) {
  const KilledWhileSaving& killed = GetParam();
  std::optional<SmallDisk> disk;
  if (killed.anotherDisk && !disk.emplace(output, "16m").mounted())
    GTEST_SKIP() << "another disk for the output folder needs root";
  // The file system is the same for the next start.
  std::optional<RefusedRenames> refused;
  if (killed.call == Call::ReservedName) refused.emplace(fileSystemsOfferingNeither().front());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const auto killHere = [&](const std::string& path) {
      if (killed.at(path, temp, output)) raise(SIGKILL);
      return false;
    };
    // A full disk refuses the picture's sync in Temp.
    FailingSync syncs(
        [&](const std::string& path) {
          if (killed.call == Call::Sync) killHere(path);
          return killed.tempRefuses && isHiddenFileIn(path, temp);
        },
        ENOSPC);
    std::optional<HeldWrite> writes;
    std::optional<NameGap> gap;
    if (killed.call == Call::Write) writes.emplace(killHere);
    if (killed.call == Call::ReservedName) gap.emplace([&](const std::string& name) { return killHere(name) ? EIO : 0; });
    writeSnapshot(job);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the snapshot was saved before it was killed";

  const std::vector<LeftCapture> left = nextStart();

  // Nothing hidden is left in the output folder: no hidden file, no note.
  EXPECT_EQ(namesIn(output), killed.pictureSaved ? std::vector<std::string>{"Snap0000.png"} : std::vector<std::string>{});
  if (killed.pictureSaved) EXPECT_TRUE(holdsThePicture(output + "/Snap0000.png"));
  std::vector<std::string> inTemp = namesIn(temp);
  std::erase(inTemp, "Kept");
  EXPECT_EQ(inTemp, killed.photoStays ? std::vector<std::string>{"20261216_120000.jpg"} : std::vector<std::string>{});
  // Said once, as saved: a picture the program had when it ended was being saved.
  const auto recovered = std::count_if(left.begin(), left.end(), [](const LeftCapture& capture) {
    return capture.outcome == LeftCapture::Outcome::Recovered;
  });
  EXPECT_LE(recovered, 1);
  if (recovered > 0) {
    const auto message = leftCapturesMessage(left);
    ASSERT_TRUE(message);
    EXPECT_NE(message->informative.find("Visualizer ended while these were being saved"), std::string::npos)
        << message->informative;
  }
  // A second start finds nothing more to do.
  EXPECT_TRUE(nextStart().empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, SnapshotKilledWhileSaving, ::testing::ValuesIn(kKilledWhileSaving),
                         [](const auto& info) { return std::string(info.param.when); });

// A quit gives up on a copy to a slow stick at once: nothing of it stays there, and the picture,
// whole in Temp, is the next start's to save.
TEST_F(SnapshotSavingTest, AGivenUpCopyLeavesThePictureWholeInTempForTheNextStart) {
  SmallDisk disk(output, "16m");
  if (!disk.mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
  HeldWrite slow([&](const std::string& path) { return isInFolder(path, output); });
  std::atomic<bool> stop{false};
  CopyUnderWay underWay;
  auto writing = std::async(std::launch::async, [&] { return writeSnapshot(job, [&] { return !stop; }, &underWay); });
  ASSERT_TRUE(slow.waitUntilHeld());
  stop = true;
  EXPECT_EQ(underWay.giveUp().removed.size(), 2u);
  EXPECT_TRUE(slow.holding());
  EXPECT_TRUE(namesIn(output).empty());
  slow.release();
  const SnapshotWritten written = writing.get();
  EXPECT_TRUE(written.stopped);
  EXPECT_EQ(written.path, temp + "/snapshot.png");
  EXPECT_TRUE(holdsThePicture(written.path));
  EXPECT_TRUE(namesIn(output).empty());

  const std::vector<LeftCapture> left = nextStart();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].outcome, LeftCapture::Outcome::Recovered);
  EXPECT_TRUE(left[0].leftWhileSaving);
  EXPECT_TRUE(holdsThePicture(output + "/Snap0000.png"));
}

// Until its picture is whole in Temp, a snapshot is only in memory: the program's end, whatever
// its own limit, waits for it, also while the disk holds its write there.
TEST_F(SnapshotSavingTest, TheProgramsEndWaitsForThePictureUntilItIsWholeInTemp) {
  HeldWrite slow([&](const std::string& path) { return isHiddenFileIn(path, temp); });
  platform::Thread::start("threadName_Snapshot", [this] { writeSnapshot(job); });
  ASSERT_TRUE(slow.waitUntilHeld());
  std::atomic<bool> ending{false};
  std::thread releaser([&] {
    while (!ending) std::this_thread::yield();
    // An end that stops at its limit has returned by now, so that one returning before the picture
    // is whole is seen; a right one waits for the release whenever it comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    slow.release();
  });
  ending = true;
  // The end of the process, with no time of its own to wait.
  platform::Thread::joinAllWithin(std::chrono::milliseconds(0));
  // Whole in Temp, or moved on into the output folder meanwhile.
  const auto whole = [&](const std::string& path) { return fs::exists(path) && holdsThePicture(path); };
  const bool wholeFirst = whole(temp + "/snapshot.png") || whole(output + "/Snap0000.png");
  releaser.join();
  EXPECT_TRUE(wholeFirst) << "the end did not wait for the only copy";
  EXPECT_TRUE(platform::Thread::joinAllWithin(std::chrono::minutes(1)));
  EXPECT_TRUE(holdsThePicture(output + "/Snap0000.png"));
}

namespace {

// Where the picture waits in Temp while another start looks: while its name there is synced, or
// once it is, just before its move into the output folder (the move's question whether to go on
// is held there).
struct WaitingInTemp {
  const char* when;
  bool beforeItsMove;
};

void PrintTo(const WaitingInTemp& waiting, std::ostream* out) { *out << waiting.when; }

class SnapshotWaitingInTemp : public SnapshotSavingTest, public ::testing::WithParamInterface<WaitingInTemp> {};

}  // namespace

// Another start (a new copy of the program started while this one quits, or this one's own
// recovery) that looks while the picture waits in Temp leaves it to its program, which holds it
// until it is in the output folder: it is saved once.
TEST_P(SnapshotWaitingInTemp, AStartThatLooksMeanwhileLeavesItAloneAndItIsSavedOnce) {
  const bool beforeItsMove = GetParam().beforeItsMove;
  std::optional<HeldSync> slow;
  std::promise<void> asked;
  std::once_flag askedOnce;
  Gate goOn;
  std::function<bool()> keepGoing;
  if (beforeItsMove)
    keepGoing = [&] {
      std::call_once(askedOnce, [&] { asked.set_value(); });
      return goOn.wait();
    };
  else
    slow.emplace([&](const std::string& path) { return path == temp; });
  auto writing = std::async(std::launch::async, [&] { return writeSnapshot(job, keepGoing); });
  if (beforeItsMove)
    ASSERT_EQ(asked.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
  else
    ASSERT_TRUE(slow->waitUntilHeld());
  // The camera's photo goes once the picture is whole in Temp.
  const std::vector<std::string> waiting = beforeItsMove ? std::vector<std::string>{"snapshot.png"}
                                                        : std::vector<std::string>{"20261216_120000.jpg", "snapshot.png"};
  ASSERT_EQ(namesIn(temp), waiting);

  const std::vector<LeftCapture> meanwhile = nextStart();

  ASSERT_EQ(meanwhile.size(), 1u);
  EXPECT_EQ(meanwhile[0].outcome, LeftCapture::Outcome::InUse);
  EXPECT_TRUE(namesIn(output).empty());
  if (beforeItsMove)
    goOn.open();
  else
    slow->release();
  const SnapshotWritten written = writing.get();
  EXPECT_TRUE(written.inOutputFolder) << written.outputError;
  EXPECT_EQ(namesIn(output), std::vector<std::string>{"Snap0000.png"});
  EXPECT_TRUE(holdsThePicture(output + "/Snap0000.png"));
  EXPECT_TRUE(nextStart().empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, SnapshotWaitingInTemp,
                         ::testing::Values(WaitingInTemp{"WhileItsNameIsSynced", false},
                                           WaitingInTemp{"BeforeItsMoveIntoTheOutputFolder", true}),
                         [](const auto& info) { return std::string(info.param.when); });
