#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <opencv2/core.hpp>

#include "AssetWriterTestSupport.h"
#include "platform/foundation/DiskSync.h"
#include "platform/foundation/FileManager.h"
#include "support/MovieProbe.h"
#include "support/ProcessThreads.h"
#include "support/SmallDisk.h"

using namespace writer_test;

namespace {

// Pictures of noise: the encoder spends the whole bit rate on them, so the file grows at its pace.
std::vector<std::shared_ptr<PixelBuffer>> noisePictures(int width, int height) {
  std::vector<std::shared_ptr<PixelBuffer>> pictures;
  cv::RNG random(28);
  for (int i = 0; i < 4; ++i) {
    auto buffer = PixelBuffer::create(width, height, kPixelFormatBGRA);
    cv::Mat pixels(height, width, CV_8UC4, buffer->baseAddress(), buffer->bytesPerRow());
    random.fill(pixels, cv::RNG::UNIFORM, 0, 256);
    pictures.push_back(std::move(buffer));
  }
  return pictures;
}

}  // namespace

TEST(AssetWriterFailure, AFullDiskStopsTheWriterWithItsReasonAndKeepsWhatWasWrittenPlayable) {
  const std::string folder = moviePath("Temp");
  SmallDisk disk(folder, "2m");
  if (!disk.mounted()) GTEST_SKIP() << "a full disk for the movie needs root";
  const std::string path = folder + "/movie.mp4";
  OpenWriter w = openWriter(path, AssetFileType::MPEG4, 640, 480, 44100);
  std::promise<void> failed;
  int failures = 0;
  w.writer->setFailureHandler([&] {
    if (++failures == 1) failed.set_value();
  });
  ASSERT_TRUE(w.writer->startWriting());
  w.writer->startSessionAtSourceTime(at(100));

  // 2 MB at 1.8 Mbit/s are about nine seconds; the writer must give up well before a minute.
  const auto pictures = noisePictures(640, 480);
  const MediaTime d = MediaTime::make(1, 30);
  int appended = 0;
  for (; appended < 1800; ++appended) {
    const double t = 100 + appended / 30.0;
    const auto sample = SampleBuffer::makeVideo(pictures[appended % pictures.size()], {d, at(t), {}});
    if (!appendWhenReady(*w.writer, *w.video, sample)) break;
    if (appended % 3 == 0) appendWhenReady(*w.writer, *w.audio, tone(4800, at(t)));
  }
  ASSERT_EQ(failed.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_LT(appended, 1800);
  EXPECT_EQ(w.writer->status(), AssetWriterStatus::Failed);
  EXPECT_NE(w.writer->error().find(std::strerror(ENOSPC)), std::string::npos) << w.writer->error();
  // Refused from now on, with the reason known, rather than "not ready" for ever.
  EXPECT_FALSE(w.video->appendSampleBuffer(SampleBuffer::makeVideo(pictures[0], {d, at(200), {}})));
  EXPECT_FALSE(w.video->isReadyForMoreMediaData());
  // A Stop that comes after the failure still hears the end, and leaves the movie as it was.
  EXPECT_TRUE(finish(*w.writer));
  EXPECT_EQ(w.writer->status(), AssetWriterStatus::Failed);

  EXPECT_EQ(decodeMessages(path, "error"), "");
  EXPECT_GE(decodedPictureCount(path), 30);
  EXPECT_EQ(failures, 1);
}

TEST(AssetWriterFailure, AFolderThatCannotBeWrittenFailsAtStartWithTheReason) {
  const std::string folder = moviePath("Temp");
  SmallDisk disk(folder, "1m");
  if (!disk.mounted()) GTEST_SKIP() << "a disk that can only be read needs root";
  ASSERT_TRUE(disk.makeReadOnly()) << std::strerror(errno);
  OpenWriter w = openWriter(folder + "/movie.mov", AssetFileType::QuickTimeMovie, 640, 480, 0);
  EXPECT_FALSE(w.writer->startWriting());
  EXPECT_EQ(w.writer->status(), AssetWriterStatus::Failed);
  EXPECT_NE(w.writer->error().find(std::strerror(EROFS)), std::string::npos) << w.writer->error();
}

// The failure handler runs on the writer's own thread and may let go of the writer's last owner
// there (a recording that ends on the failure does): the thread cannot wait for itself, and it
// goes on closing the movie with what it still holds.
TEST(AssetWriterFailure, TheLastOwnerLettingGoInTheFailureHandlerLeavesTheWriterToEndByItself) {
  const std::string folder = moviePath("Temp");
  SmallDisk disk(folder, "64k");
  if (!disk.mounted()) GTEST_SKIP() << "a full disk for the movie needs root";
  auto held = std::make_shared<AssetWriterPtr>();
  OpenWriter w = openWriter(folder + "/movie.mp4", AssetFileType::MPEG4, 640, 480, 0);
  *held = std::move(w.writer);
  std::promise<void> failed;
  (*held)->setFailureHandler([held, &failed] {
    held->reset();
    failed.set_value();
  });
  ASSERT_TRUE((*held)->startWriting());
  (*held)->startSessionAtSourceTime(at(100));
  const auto pictures = noisePictures(640, 480);
  auto future = failed.get_future();
  const auto feedLimit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int i = 0; i < 300 && future.wait_for(std::chrono::seconds(0)) != std::future_status::ready; ++i) {
    // After the failure the input is let go of with the writer; nothing else is touched.
    if (!w.video->isReadyForMoreMediaData()) {
      if (std::chrono::steady_clock::now() > feedLimit) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      --i;
      continue;
    }
    w.video->appendSampleBuffer(SampleBuffer::makeVideo(pictures[i % pictures.size()],
                                                        {MediaTime::make(1, 30), at(100 + i / 30.0), {}}));
  }
  ASSERT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  // The writer's thread ends by itself.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (threadsNamed("AssetWriter") > 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(threadsNamed("AssetWriter"), 0);
}

// Which sync of a movie the disk refuses, as a failing disk or a lost network share refuses it:
// the data never got there, and the system says so only once.
enum class RefusedSync { Folder, Fragment, Last };

class AssetWriterRefusedSync : public ::testing::TestWithParam<RefusedSync> {
 protected:
  void TearDown() override { platform::failDiskSyncs({}); }
};

TEST_P(AssetWriterRefusedSync, FailsTheWriterWithTheSystemsErrorAndSaysTheDiskDidNotTakeIt) {
  const std::string path = moviePath("movie.mp4");
  std::atomic<bool> finishing{false};
  std::atomic<int> movieSyncs{0};
  platform::failDiskSyncs([&, which = GetParam()](const std::string& synced) {
    if (synced == platform::folderOf(path)) return which == RefusedSync::Folder ? EIO : 0;
    const int nth = ++movieSyncs;  // the header's is the first
    if (which == RefusedSync::Fragment) return nth == 2 ? EIO : 0;
    return which == RefusedSync::Last && finishing ? EIO : 0;
  });
  OpenWriter w = openWriter(path, AssetFileType::MPEG4, 320, 240, 44100);
  std::atomic<bool> failed{false};
  w.writer->setFailureHandler([&] { failed = true; });
  ASSERT_TRUE(w.writer->startWriting());
  w.writer->startSessionAtSourceTime(at(10));
  // Second after second; a sync refused while the movie is written ends it at once, however
  // late the syncing thread comes to it.
  const int seconds = GetParam() == RefusedSync::Last ? 3 : 20;
  bool taking = true;
  for (int second = 0; taking && second < seconds; ++second) taking = feed(w, 30, 10 + second);
  if (GetParam() == RefusedSync::Last) {
    EXPECT_TRUE(taking);
    EXPECT_FALSE(failed);
    finishing = true;
  } else {
    EXPECT_FALSE(taking);
    EXPECT_TRUE(failed);
    EXPECT_EQ(w.writer->status(), AssetWriterStatus::Failed);
  }
  // A Stop still hears the end, and the end is a failure.
  ASSERT_TRUE(finish(*w.writer));
  EXPECT_TRUE(failed);
  EXPECT_EQ(w.writer->status(), AssetWriterStatus::Failed);
  EXPECT_EQ(w.writer->errorNumber(), EIO);
  EXPECT_NE(w.writer->error().find(std::strerror(EIO)), std::string::npos) << w.writer->error();
  EXPECT_TRUE(w.writer->syncFailed());
}

INSTANTIATE_TEST_SUITE_P(Which, AssetWriterRefusedSync,
                         ::testing::Values(RefusedSync::Folder, RefusedSync::Fragment, RefusedSync::Last),
                         [](const auto& info) {
                           switch (info.param) {
                             case RefusedSync::Folder: return std::string("TheFoldersOnceTheFileIsMade");
                             case RefusedSync::Fragment: return std::string("AFragmentsInTheBackground");
                             case RefusedSync::Last: return std::string("TheLastAtTheFinish");
                           }
                           return std::string();
                         });

TEST(AssetWriterFailure, EverySyncTheDiskTakesLeavesTheWriterCompletedAndTheMovieOnTheDisk) {
  OpenWriter w = openWriter(moviePath("movie.mp4"), AssetFileType::MPEG4, 320, 240, 44100);
  ASSERT_TRUE(w.writer->startWriting());
  w.writer->startSessionAtSourceTime(at(10));
  ASSERT_TRUE(feed(w, 45, 10));
  ASSERT_TRUE(finish(*w.writer));
  EXPECT_EQ(w.writer->status(), AssetWriterStatus::Completed) << w.writer->error();
  EXPECT_FALSE(w.writer->syncFailed());
}
