#include "camera/recording/MovieRecorder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <opencv2/core.hpp>

#include "camera/naming/CaptureCopyNote.h"
#include "camera/recording/LeftCaptureRecovery.h"
#include "platform/foundation/DiskSync.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Thread.h"
#include "platform/media/FourCC.h"
#include "state/GlobalVar.h"
#include "support/DiskFaults.h"
#include "support/EventLoop.h"
#include "support/Gate.h"
#include "support/LogCapture.h"
#include "support/MovieProbe.h"
#include "support/PipeWatch.h"
#include "support/SmallDisk.h"

using namespace platform::media;

namespace {

MediaTime at(double seconds) {
  return MediaTime::make(static_cast<std::int64_t>(std::llround(seconds * 1e9)), kMediaClockTimescale);
}

// The recorder alone, with its own lock, queue and write state, as the main view hands them over.
class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = std::getenv("HOME");
    recorder = makeRecorder(home);
  }
  // A recorder whose movies are written in tempFolder.
  std::unique_ptr<MovieRecorder> makeRecorder(const std::string& tempFolder) {
    return std::make_unique<MovieRecorder>(MovieRecorder::Dependencies{
        .lock = lock,
        .writeState = writeState,
        .writingQueue = queue,
        .strRecordingTempMOVFilePath = tempFolder + "/movie.mov",
        .strRecordingTempMP4FilePath = tempFolder + "/movie.mp4",
        .currentRequest = [this] { return request; },
        .outputVideoFile =
            [this](int format) { return promiseCaptureFile(outputFolder() + (format == 0 ? "/Rec.mov" : "/Rec.mp4")); },
        .showDuration = [this](const std::string& text) { labels.push_back(text); },
        .update_TableView_Output = [this] { ++refreshed; },
        .afterQueuedSamples = nullptr,
        .recordingEndedByItself = [this] { ++endedByItself; },
        .tellUser = [this](const std::string& message, const std::string& informative) {
          told.push_back(message + "\n" + informative);
        },
    });
  }
  void TearDown() override {
    platform::failDiskSyncs({});
    platform::watchDiskSyncs({});
    drainQueue();
    if (auto recording = recorder ? recorder->currentRecording() : nullptr; recording && recording->finishRequested) {
      EXPECT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load(); }));
    }
    recorder.reset();
  }

  void drainQueue() {
    std::atomic<bool> done{false};
    queue->async([&] { done = true; });
    ASSERT_TRUE(runEventLoopUntil([&] { return done.load(); }));
  }

  // What the frame path does for one camera frame, on a capture queue under the main view's lock.
  bool handOverPicture(const std::shared_ptr<const PixelBuffer>& composite, double seconds) {
    auto camera = SampleBuffer::makeVideo(PixelBuffer::create(8, 8, kPixelFormatBGRA),
                                          {MediaTime::make(1, 30), at(seconds), {}});
    std::lock_guard hold(lock);
    if (!recorder->convert_CombineOutput_CIImage2CMSampleBufferRef(*camera, composite)) return false;
    recorder->appendVideoSampleBuffer(recorder->m_writeVideoOutBuf);
    return true;
  }
  void handOverSound(double seconds) {
    std::lock_guard hold(lock);
    recorder->appendAudioSampleBuffer(SampleBuffer::makeAudio({48000, 1}, std::vector<std::int16_t>(1024, 1000), at(seconds)));
  }

  // Waits until what was handed over has reached the writer and the steps it sent to the main
  // thread have run (the end of a recording whose writer failed is one), and the writer's video
  // input takes more (or the recording is ending, or its writer stopped): a picture handed over
  // next is written, not dropped, however busy the machine.
  void waitUntilTheWriterTakesMore(const MovieRecording& recording) {
    drainQueue();
    ASSERT_TRUE(runPostedEvents());
    if (!runEventLoopUntil([&] {
          return recording.finishRequested || !recording.m_VideoWriterInput ||
                 recording.m_VideoWriterInput->isReadyForMoreMediaData() ||
                 recording.m_AssetWriter->status() != AssetWriterStatus::Writing;
        }))
      ADD_FAILURE() << "the movie's writer never took more pictures";
  }

  // Pictures (and sound) of the camera's clock from `from` for `length` seconds, 30 a second, each
  // handed over once the writer can take it: the movie holds every one of them.
  void recordFor(double from, double length, const std::shared_ptr<const PixelBuffer>& composite,
                 bool withSound = true) {
    const auto recording = recorder->currentRecording();
    ASSERT_TRUE(recording);
    double sound = from - 0.05;
    // Times from a whole frame count: summed steps of 1/30 drift and can add a picture at the
    // very time the next one is handed over.
    const long pictures = std::lround(length * 30);
    for (long i = 0; i < pictures; ++i) {
      const double t = from + i / 30.0;
      handOverPicture(composite, t);
      for (; withSound && sound < t + 1.0 / 30; sound += 1024.0 / 48000) handOverSound(sound);
      waitUntilTheWriterTakesMore(*recording);
    }
  }

  bool waitForRefresh() { return runEventLoopUntil([&] { return refreshed > 0; }); }

  // Pictures of noise, which does not compress, each handed over once the encoder can take it,
  // so that none is dropped before the disk, until the recording ends by itself (or 30 s of it).
  void recordUntilItEnds(const MovieRecording& recording) {
    auto picture = PixelBuffer::create(320, 240, kPixelFormatBGRA);
    cv::Mat noise(240, 320, CV_8UC4, picture->baseAddress(), picture->bytesPerRow());
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(255));
    for (double t = 10.0; !recording.finishRequested && t < 40.0; t += 1.0 / 30) {
      handOverPicture(picture, t);
      waitUntilTheWriterTakesMore(recording);
    }
  }

  std::string outputFolder() const { return blockedOutput ? home + "/blocked/Output" : home; }

  std::string home;
  bool blockedOutput = false;
  std::recursive_mutex lock;
  std::atomic<int> writeState{MovieRecorder::WriteState_Idle};
  std::shared_ptr<platform::SerialQueue> queue = std::make_shared<platform::SerialQueue>("AssetWriterQueue");
  RecordingRequest request{640, 480, false, 0, 1, 0, true, true};
  std::vector<std::string> labels;
  std::atomic<int> refreshed{0};
  int endedByItself = 0;
  std::vector<std::string> told;
  std::unique_ptr<MovieRecorder> recorder;
};

// A composite picture of one colour, as the frame path publishes it.
std::shared_ptr<const PixelBuffer> colour(int width, int height, cv::Scalar bgr) {
  auto buffer = PixelBuffer::create(width, height, kPixelFormatBGRA);
  cv::Mat(height, width, CV_8UC4, buffer->baseAddress(), buffer->bytesPerRow())
      .setTo(cv::Scalar(bgr[0], bgr[1], bgr[2], 255));
  return buffer;
}

}  // namespace

TEST_F(RecorderTest, RecordsPicturesAndSoundAndCopiesTheMovieToItsName) {
  int disabled = 0, enabled = 0;
  auto a = platform::NotificationCenter::defaultCenter().addObserver("event_disableMenuVBtn", [&](auto&) { ++disabled; });
  auto b = platform::NotificationCenter::defaultCenter().addObserver("event_enableMenuVBtn", [&](auto&) { ++enabled; });
  ASSERT_TRUE(recorder->Button_Record_click());
  EXPECT_EQ(writeState, MovieRecorder::WriteState_Recording);
  EXPECT_TRUE(GlobalVar::sharedInstance().isVideoRecording);
  EXPECT_EQ(disabled, 1);
  recordFor(100.0, 2.0, colour(640, 480, {0, 200, 0}));
  recorder->Button_StopRecord_click();
  EXPECT_EQ(writeState, MovieRecorder::WriteState_Stopped);
  EXPECT_FALSE(GlobalVar::sharedInstance().isVideoRecording);
  EXPECT_EQ(enabled, 1);
  ASSERT_TRUE(waitForRefresh());

  EXPECT_FALSE(platform::fileExists(home + "/movie.mp4"));
  const auto probe = probeMovie(home + "/Rec.mp4");
  ASSERT_TRUE(probe);
  ASSERT_TRUE(probe->stream("video") && probe->stream("audio"));
  EXPECT_EQ(probe->stream("video")->at("width"), "640");
  EXPECT_EQ(probe->stream("video")->at("height"), "480");
  EXPECT_EQ(probe->stream("audio")->at("sample_rate"), "22050");
  EXPECT_NEAR(MovieProbe::number(probe->format, "duration"), 2.0, 0.25);
  // Sound heard before the first picture is cut: both start at the movie's start.
  EXPECT_NEAR(MovieProbe::number(*probe->stream("audio"), "start_time"), 0.0, 0.03);
  EXPECT_NEAR(MovieProbe::number(*probe->stream("video"), "start_time"), 0.0, 0.03);
}

TEST_F(RecorderTest, TheDurationLabelChangesOnceASecondAndStopResetsIt) {
  ASSERT_TRUE(recorder->Button_Record_click());
  recordFor(50.0, 2.5, colour(640, 480, {10, 20, 30}));
  drainQueue();
  ASSERT_TRUE(runEventLoopUntil([&] { return labels.size() >= 3; })) << ::testing::PrintToString(labels);
  EXPECT_EQ(recorder->strDisplayDuration(), "00:00:02");
  recorder->Button_StopRecord_click();
  EXPECT_EQ(labels, (std::vector<std::string>{"00:00:00", "00:00:01", "00:00:02", "00:00:00"}));
  ASSERT_TRUE(waitForRefresh());
}

TEST_F(RecorderTest, AStopBeforeTheFirstPictureWritesNoFileEndsTheRecordingAndSaysSo) {
  ASSERT_TRUE(recorder->Button_Record_click());
  handOverSound(10.0);
  drainQueue();
  recorder->Button_StopRecord_click();
  const auto recording = recorder->currentRecording();
  ASSERT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load() && !told.empty(); }));
  EXPECT_FALSE(platform::fileExists(home + "/Rec.mp4"));
  EXPECT_FALSE(platform::fileExists(home + "/movie.mp4"));
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(endedByItself, 0);
}

TEST_F(RecorderTest, EveryPictureHandedOverBeforeStopIsWrittenAlsoWhenTheWriterQueueIsBehind) {
  const auto picture = colour(64, 48, {0, 128, 0});
  ASSERT_TRUE(recorder->Button_Record_click());
  recordFor(10.0, 1.0, picture);
  drainQueue();
  const auto recording = recorder->currentRecording();
  const auto writtenBefore = recording->offeredVideoFrames - recording->droppedVideoFrames;
  // The writer queue is held, as a busy machine holds it: of 15 more pictures three wait on
  // the queue and the rest are dropped at the hand-over, the last of them included.
  Gate writer;
  writer.hold(*queue);
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(handOverPicture(picture, 11.0 + i / 30.0));
  recorder->Button_StopRecord_click();
  writer.open();
  ASSERT_TRUE(waitForRefresh());
  const auto probe = probeMovie(home + "/Rec.mp4");
  ASSERT_TRUE(probe && probe->stream("video"));
  // The 3 that waited and the last one, which closes the span: 10.000 to 11.467, one frame long.
  EXPECT_EQ(decodedPictureCount(home + "/Rec.mp4"), static_cast<int>(writtenBefore + 4));
  EXPECT_NEAR(MovieProbe::number(*probe->stream("video"), "duration"), 1.5, 2.0 / 30);
  EXPECT_TRUE(told.empty());
}

// The disk holds the writer, as on a machine too busy to write: of ten seconds of sound handed
// over meanwhile, what the writer cannot hold is dropped, and the log says how much.
TEST_F(RecorderTest, SoundDroppedWhileTheWriterIsHeldIsCountedAndLogged) {
  LogCapture log;
  std::atomic<bool> holding{false};
  HeldWrite disk([&](const std::string& path) { return holding && path == home + "/movie.mp4"; });
  ASSERT_TRUE(recorder->Button_Record_click());
  const auto picture = colour(320, 240, {0, 90, 200});
  recordFor(10.0, 1.5, picture);
  const auto recording = recorder->currentRecording();
  holding = true;
  double sound = 11.5 - 0.05;
  const auto handOver = [&](double t) {
    handOverPicture(picture, t);
    for (; sound < t + 1.0 / 30; sound += 1024.0 / 48000) handOverSound(sound);
  };
  // Pictures and their sound until the writer is held in a write, then ten seconds more.
  double t = 11.5;
  for (; !disk.holding() && t < 40.0; t += 1.0 / 30) {
    handOver(t);
    drainQueue();
    ASSERT_TRUE(runEventLoopUntil([&] { return disk.holding() || recording->m_AudioWriterInput->isReadyForMoreMediaData(); }));
  }
  ASSERT_TRUE(disk.holding()) << "the writer never wrote";
  const double heldFrom = sound, droppedBefore = recording->droppedSoundSeconds;
  for (const double until = t + 10.0; t < until; t += 1.0 / 30) handOver(t);
  drainQueue();
  const double dropped = recording->droppedSoundSeconds;
  holding = false;
  disk.release();
  recorder->Button_StopRecord_click();
  ASSERT_TRUE(waitForRefresh());

  EXPECT_GT(dropped - droppedBefore, 1.0);
  EXPECT_LE(dropped - droppedBefore, sound - heldFrom + 1e-9);
  EXPECT_TRUE(log.mentions(platform::format("%.1f s of sound while the encoder was behind", dropped)));
}

TEST_F(RecorderTest, AWriterThatFailsEndsTheRecordingAndTellsTheBarTheUserAndTheLogWhy) {
  LogCapture log;
  // Temp's disk has room for the movie's header and not for its first second.
  const std::string temp = home + "/Temp";
  SmallDisk disk(temp, "4k");
  if (!disk.mounted()) GTEST_SKIP() << "a full disk for the Temp folder needs root";
  recorder = makeRecorder(temp);
  ASSERT_TRUE(recorder->Button_Record_click());
  const auto recording = recorder->currentRecording();
  recordUntilItEnds(*recording);
  EXPECT_NE(writeState, MovieRecorder::WriteState_Recording);
  ASSERT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load() && endedByItself == 1 && !told.empty(); }));
  const std::string reason = recording->m_AssetWriter->error();
  ASSERT_FALSE(reason.empty());
  ASSERT_EQ(told.size(), 1u);
  // The user is told the disk is full, from the system's own error; the log keeps FFmpeg's words.
  EXPECT_EQ(recording->m_AssetWriter->errorNumber(), ENOSPC);
  EXPECT_EQ(told[0], "The recording ended because the movie could not be written: there is no space left on the disk of " +
                         temp + ".\nNothing could be saved.");
  EXPECT_TRUE(log.contains("<* Input fail with error: " + reason + " *>"));
  // Later pictures are not taken.
  EXPECT_FALSE(recorder->isTakingSamples());
}

// A writer that fails mid-way (Temp's disk full) leaves a movie that is still copied into the
// output folder: that end runs on the writer's own thread, so a slow stick holding the copy
// never holds the writing queue, which the window's end stops and waits for.
TEST_F(RecorderTest, TheEndOfAMovieWhoseWriterFailedNeverHoldsTheWritingQueue) {
  const std::string temp = home + "/Temp";
  SmallDisk full(temp, "1m");
  if (!full.mounted()) GTEST_SKIP() << "a full disk for the Temp folder needs root";
  // The copy's writes, not the movie's own in Temp.
  HeldWrite stick([&](const std::string& path) { return isInFolder(path, home) && !isInFolder(path, temp); });
  recorder = makeRecorder(temp);
  ASSERT_TRUE(recorder->Button_Record_click());
  const auto recording = recorder->currentRecording();
  recordUntilItEnds(*recording);
  ASSERT_TRUE(stick.waitUntilHeld()) << "the movie was never copied";
  // The window's end stops the queue (here on a thread of the test's own, the main thread
  // serving what the queue may ask of it), and does not wait for the stick.
  std::atomic<bool> stopped{false};
  std::thread ending([&] {
    queue->stop();
    stopped = true;
  });
  const bool stoppedFirst =
      runEventLoopUntil([&] { return stopped || !stick.holding(); }) && stopped && stick.holding();
  stick.release();
  EXPECT_TRUE(runEventLoopUntil([&] { return stopped.load(); }));
  ending.join();
  EXPECT_TRUE(stoppedFirst) << "stopping the writing queue waited for the stick";
  ASSERT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load(); }));
  EXPECT_NE(recording->writerError, "");
  EXPECT_TRUE(recording->savedInOutputFolder);
  EXPECT_EQ(decodeMessages(home + "/Rec.mp4", "error"), "");
  // A queue for the checks that follow the test.
  queue = std::make_shared<platform::SerialQueue>("AssetWriterQueue");
}

TEST_F(RecorderTest, AMovieTheOutputFolderDoesNotTakeIsKeptAndTheUserLearnsWhere) {
  ASSERT_TRUE(platform::writeFileAtomically(home + "/blocked", "a file, not a folder"));
  blockedOutput = true;
  ASSERT_TRUE(recorder->Button_Record_click());
  recordFor(10.0, 0.5, colour(64, 48, {10, 10, 10}));
  recorder->Button_StopRecord_click();
  ASSERT_TRUE(waitForRefresh());
  const auto recording = recorder->currentRecording();
  ASSERT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load() && !told.empty(); }));
  EXPECT_FALSE(recording->savedInOutputFolder);
  // It waits with the kept captures, where the next start takes it from.
  EXPECT_EQ(recording->savedPath, home + "/Kept/Rec.mp4");
  EXPECT_TRUE(probeMovie(home + "/Kept/Rec.mp4"));
  EXPECT_EQ(told[0], "The movie could not be saved in the output folder.\nIt could not be saved in the output folder because a part of " +
                         home + "/blocked/Output is not a folder. It is kept at " + home +
                         "/Kept/Rec.mp4 and moved into the output folder the next time Visualizer starts.");
  // A movie a quit left in Temp goes to the kept ones at the next Record press.
  blockedOutput = false;
  ASSERT_TRUE(platform::writeFileAtomically(home + "/movie.mp4", "a movie whose copy failed"));
  ASSERT_TRUE(recorder->Button_Record_click());
  EXPECT_EQ(platform::readFile(home + "/Kept/movie.mp4"), "a movie whose copy failed");
  recorder->Button_StopRecord_click();
}

// A movie whose note says where it was being saved (a folder not there now: a stick unplugged)
// waits with its note in Temp for the next start, which knows from the note whether it is saved
// already and which empty name it reserved: Record leaves both where they are.
TEST_F(RecorderTest, AMovieWaitingWithItsNoteIsLeftWhereItIsByRecord) {
  const std::string stick = home + "/Stick";
  ASSERT_TRUE(platform::writeFileAtomically(home + "/movie.mp4", "a movie copied whole to the stick"));
  ASSERT_TRUE(writeCopyNote(home + "/movie.mp4", stick));
  ASSERT_TRUE(platform::writeFileAtomically(home + "/movie_2.mp4", "a movie being named on the stick"));
  ASSERT_TRUE(writeReservationNote(home + "/movie_2.mp4", stick + "/Rec0000.mp4"));
  ASSERT_TRUE(recorder->Button_Record_click());
  EXPECT_EQ(recorder->currentRecording()->temporaryPath, home + "/movie_3.mp4");
  EXPECT_EQ(platform::readFile(home + "/movie.mp4"), "a movie copied whole to the stick");
  EXPECT_EQ(platform::readFile(home + "/movie.mp4.copying"), stick);
  EXPECT_EQ(platform::readFile(home + "/movie_2.mp4"), "a movie being named on the stick");
  EXPECT_EQ(platform::readFile(home + "/movie_2.mp4.reserving"), stick + "/Rec0000.mp4");
  EXPECT_FALSE(platform::fileExists(home + "/Kept"));
  recorder->Button_StopRecord_click();
}

TEST_F(RecorderTest, AfterTheMicrophoneIsLostTheSoundTrackGoesOnSilentToTheEnd) {
  ASSERT_TRUE(recorder->Button_Record_click());
  const auto picture = colour(64, 48, {50, 50, 50});
  recordFor(10.0, 1.0, picture);
  recorder->microphoneLost();
  // Pictures only, as the camera goes on without its microphone.
  recordFor(11.0, 1.0, picture, false);
  recorder->Button_StopRecord_click();
  ASSERT_TRUE(waitForRefresh());
  const auto probe = probeMovie(home + "/Rec.mp4");
  ASSERT_TRUE(probe && probe->stream("video") && probe->stream("audio"));
  EXPECT_NEAR(MovieProbe::number(*probe->stream("audio"), "duration"),
              MovieProbe::number(*probe->stream("video"), "duration"), 0.1);
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(RecorderTest, NoMicrophoneMeansAMovieWithoutSound) {
  request.withAudio = false;
  request.outputFormat = 0;
  ASSERT_TRUE(recorder->Button_Record_click());
  recordFor(10.0, 0.5, colour(640, 480, {0, 0, 0}));
  recorder->Button_StopRecord_click();
  ASSERT_TRUE(waitForRefresh());
  const auto probe = probeMovie(home + "/Rec.mov");
  ASSERT_TRUE(probe);
  EXPECT_TRUE(probe->stream("video"));
  EXPECT_FALSE(probe->stream("audio"));
}

TEST_F(RecorderTest, AQuarterTurnInSoftwareRecordsTheTurnedSize) {
  request.formatWidth = 1920;
  request.formatHeight = 1080;
  request.softwareRotate = true;
  request.rotateIndex = 3;
  ASSERT_TRUE(recorder->Button_Record_click());
  recordFor(10.0, 0.3, colour(1080, 1920, {0, 0, 255}));
  recorder->Button_StopRecord_click();
  ASSERT_TRUE(waitForRefresh());
  const auto probe = probeMovie(home + "/Rec.mp4");
  ASSERT_TRUE(probe && probe->stream("video"));
  EXPECT_EQ(probe->stream("video")->at("width"), "1080");
  EXPECT_EQ(probe->stream("video")->at("height"), "1920");
  EXPECT_EQ(MovieProbe::number(*probe->stream("video"), "bit_rate") > 0, true);
}

TEST_F(RecorderTest, AnOutputFormatThatCannotBeWrittenStartsNoRecording) {
  request.outputFormat = 2;
  EXPECT_FALSE(recorder->Button_Record_click());
  EXPECT_NE(writeState, MovieRecorder::WriteState_Recording);
  EXPECT_FALSE(recorder->currentRecording());
}

TEST_F(RecorderTest, AnySizeIsRecordedFromTheCompositeItselfTimedAsTheCameraFrame) {
  ASSERT_TRUE(recorder->Button_Record_click());
  auto camera = SampleBuffer::makeVideo(PixelBuffer::create(8, 8, kPixelFormatBGRA), {{}, at(1), {}});
  std::lock_guard hold(lock);
  // 1000x700 is no camera format of the supported table.
  const auto composite = colour(1000, 700, {1, 2, 3});
  ASSERT_TRUE(recorder->convert_CombineOutput_CIImage2CMSampleBufferRef(*camera, composite));
  // Published pictures are never written again: the writer reads the composite's own pixels.
  EXPECT_EQ(recorder->m_writeVideoOutBuf->imageBuffer(), composite);
  EXPECT_EQ(recorder->m_writeVideoOutBuf->presentationTimeStamp(), at(1));
  // Without a composite picture there is nothing to record.
  EXPECT_FALSE(recorder->convert_CombineOutput_CIImage2CMSampleBufferRef(*camera, nullptr));
  EXPECT_FALSE(recorder->m_writeVideoOutBuf);
}

TEST_F(RecorderTest, AHandOverOutsideARecordingIsLoggedAndDropped) {
  LogCapture log;
  handOverSound(1.0);
  EXPECT_TRUE(log.contains("<* Recording not ready yer! *>"));
}

TEST_F(RecorderTest, TheMovieReachesTheDiskWhileRecordingAndAtStopBeforeItIsMovedAndListed) {
  std::mutex mutex;
  std::vector<std::string> seen;  // each sync: what, the movie's size then, and whether it was listed
  std::atomic<bool> stopped{false};
  platform::watchDiskSyncs([&](const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(home + "/movie.mp4", error);
    // After Stop the disk is slow: whoever does not wait for the movie's sync moves it first.
    if (stopped && path == home + "/movie.mp4") std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::lock_guard hold(mutex);
    seen.push_back((path == home + "/movie.mp4" ? "movie " + std::to_string(error ? 0 : size) : path == home ? "folder" : path) +
                   (refreshed > 0 ? " listed" : ""));
  });
  const auto syncs = [&] {
    std::lock_guard hold(mutex);
    return seen;
  };
  ASSERT_TRUE(recorder->Button_Record_click());
  recordFor(10.0, 2.5, colour(320, 240, {0, 90, 200}));
  // While recording, each fragment is synced as it is written: two and a half seconds of
  // pictures close the first fragment (shortened by the pictures the encoder holds) and a second.
  ASSERT_TRUE(runEventLoopUntil([&] {
    const std::vector<std::string> now = syncs();
    return std::count_if(now.begin(), now.end(), [](const std::string& s) { return s.starts_with("movie "); }) >= 2;
  })) << "syncs while recording: " << ::testing::PrintToString(syncs());
  const std::vector<std::string> whileRecording = syncs();
  stopped = true;
  recorder->Button_StopRecord_click();
  ASSERT_TRUE(waitForRefresh());
  platform::watchDiskSyncs({});
  const std::vector<std::string> all = syncs();

  // The Temp folder first, once the movie's file is made; then the movie as it grows.
  ASSERT_GE(whileRecording.size(), 3u);
  EXPECT_EQ(whileRecording[0], "folder");
  std::uint64_t last = 0;
  for (std::size_t i = 1; i < whileRecording.size(); ++i) {
    ASSERT_TRUE(whileRecording[i].starts_with("movie ")) << whileRecording[i];
    const std::uint64_t size = std::stoull(whileRecording[i].substr(6));
    EXPECT_GE(size, last);
    last = size;
  }
  // At Stop: the finished movie, then (renamed into the output folder) the folder, and only
  // then is it listed.
  ASSERT_GE(all.size(), whileRecording.size() + 2);
  const std::size_t renamed = all.size() - 2;
  EXPECT_EQ(all[renamed - 1], "movie " + std::to_string(std::filesystem::file_size(home + "/Rec.mp4")));
  EXPECT_EQ(all[renamed], "folder");
  EXPECT_EQ(all[renamed + 1], "folder");
  EXPECT_EQ(decodeMessages(home + "/Rec.mp4", "error"), "");
}

TEST_F(RecorderTest, ASyncTheDiskRefusesWhileRecordingEndsItAndTheMovieIsKeptNotCalledSaved) {
  LogCapture log;
  // The disk takes the movie's header and its first fragment into memory, and then says that
  // the second did not reach it; it says so once, as the system does.
  std::atomic<int> movieSyncs{0};
  platform::failDiskSyncs([&](const std::string& path) {
    return path.starts_with(home + "/movie") && ++movieSyncs == 3 ? EIO : 0;
  });
  ASSERT_TRUE(recorder->Button_Record_click());
  const auto recording = recorder->currentRecording();
  recordUntilItEnds(*recording);
  ASSERT_TRUE(recording->finishRequested);
  ASSERT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load() && endedByItself == 1 && !told.empty(); }));
  EXPECT_TRUE(recording->m_AssetWriter->syncFailed());
  EXPECT_EQ(recording->m_AssetWriter->errorNumber(), EIO);
  // Nothing says it was saved: the output folder does not have it, the user learns why and
  // where it waits, on its own disk, for the next start.
  EXPECT_FALSE(recording->savedInOutputFolder);
  EXPECT_FALSE(platform::fileExists(home + "/Rec.mp4"));
  EXPECT_EQ(recording->savedPath, home + "/Kept/Rec.mp4");
  EXPECT_FALSE(platform::readFile(home + "/Kept/Rec.mp4").value_or("").empty());
  const std::string cause = "the disk of " + home + " could not be read or written";
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "The recording ended because the movie could not be written: " + cause +
                         ".\nIt could not be saved in the output folder because " + cause + ". It is kept at " + home +
                         "/Kept/Rec.mp4 and moved into the output folder the next time Visualizer starts.");
  EXPECT_FALSE(log.mentions("Recording saved as"));
}

// What becomes of a recording's Temp movie name while it records: removed, or removed and
// taken by another file.
enum class LostName { Removed, TakenByAnotherFile };

class RecorderLostName : public RecorderTest, public ::testing::WithParamInterface<LostName> {};

TEST_P(RecorderLostName, TheMovieIsStillSavedWholeUnderANameRecoveryKnowsAndTheOtherFileIsLeftAlone) {
  LogCapture log;
  // Another copy's movie holds the first name, so this recording's is a numbered one.
  ASSERT_TRUE(platform::writeFileAtomically(home + "/movie.mp4", "another copy's movie"));
  int error = 0;
  const std::optional<platform::FileLock> theirs = platform::FileLock::tryExclusive(home + "/movie.mp4", &error);
  ASSERT_TRUE(theirs);
  ASSERT_TRUE(recorder->Button_Record_click());
  const auto composite = colour(320, 240, {0, 90, 200});
  recordFor(10.0, 1.0, composite);
  const auto recording = recorder->currentRecording();
  const std::string temporary = recording->temporaryPath;
  ASSERT_EQ(temporary, home + "/movie_2.mp4");
  ASSERT_TRUE(std::filesystem::remove(temporary));
  if (GetParam() == LostName::TakenByAnotherFile) ASSERT_TRUE(platform::writeFileAtomically(temporary, "not a movie"));
  recordFor(11.0, 1.0, composite);
  recorder->Button_StopRecord_click();
  ASSERT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load(); }));
  ASSERT_TRUE(recording->savedInOutputFolder);
  EXPECT_EQ(recording->savedPath, home + "/Rec.mp4");
  EXPECT_EQ(decodeMessages(home + "/Rec.mp4", "error"), "");
  const auto probe = probeMovie(home + "/Rec.mp4");
  ASSERT_TRUE(probe && probe->stream("video"));
  EXPECT_NEAR(MovieProbe::number(*probe->stream("video"), "duration"), recording->offeredSeconds() + 1.0 / 30, 2.0 / 30);
  EXPECT_TRUE(told.empty());
  // Until it was placed, the movie waited under one of the recorder's own Temp names, which a
  // recovery would have taken.
  const std::string again = GetParam() == LostName::Removed ? temporary : home + "/movie_3.mp4";
  EXPECT_TRUE(log.mentions("it was saved again as " + again + " ")) << again;
  EXPECT_TRUE(isTemporaryMovieName(std::filesystem::path(again).filename().string()));
  EXPECT_EQ(platform::readFile(home + "/movie.mp4"), "another copy's movie");
  if (GetParam() == LostName::TakenByAnotherFile) EXPECT_EQ(platform::readFile(temporary), "not a movie");
}

INSTANTIATE_TEST_SUITE_P(Ways, RecorderLostName, ::testing::Values(LostName::Removed, LostName::TakenByAnotherFile),
                         [](const auto& info) {
                           return std::string(info.param == LostName::Removed ? "Removed" : "TakenByAnotherFile");
                         });

// Another running copy of the program, as far as the temporary folder sees it: a recorder of
// its own writing into the same folder.
struct OtherCopy {
  explicit OtherCopy(const std::string& home)
      : recorder(MovieRecorder::Dependencies{
            .lock = lock,
            .writeState = writeState,
            .writingQueue = queue,
            .strRecordingTempMOVFilePath = home + "/movie.mov",
            .strRecordingTempMP4FilePath = home + "/movie.mp4",
            .currentRequest = [] { return RecordingRequest{640, 480, false, 0, 1, 0, true, false}; },
            .outputVideoFile = [home](int) { return promiseCaptureFile(home + "/Other.mp4"); },
            .showDuration = nullptr,
            .update_TableView_Output = nullptr,
            .afterQueuedSamples = nullptr,
            .recordingEndedByItself = nullptr,
            .tellUser = nullptr,
        }) {}
  void handOverPicture(const std::shared_ptr<const PixelBuffer>& composite, double seconds) {
    auto camera = SampleBuffer::makeVideo(PixelBuffer::create(8, 8, kPixelFormatBGRA),
                                          {MediaTime::make(1, 30), at(seconds), {}});
    std::lock_guard hold(lock);
    if (recorder.convert_CombineOutput_CIImage2CMSampleBufferRef(*camera, composite))
      recorder.appendVideoSampleBuffer(recorder.m_writeVideoOutBuf);
  }
  std::recursive_mutex lock;
  std::atomic<int> writeState{MovieRecorder::WriteState_Idle};
  std::shared_ptr<platform::SerialQueue> queue = std::make_shared<platform::SerialQueue>("OtherAssetWriterQueue");
  MovieRecorder recorder;
};

TEST_F(RecorderTest, EachRecordingOwnsItsTemporaryMovieAndNoOtherRecordTakesIt) {
  // A movie a third copy is still saving waits under a numbered name, locked by it.
  ASSERT_TRUE(platform::writeFileAtomically(home + "/movie_3.mp4", "a movie being saved"));
  int error = 0;
  const std::optional<platform::FileLock> saving = platform::FileLock::tryExclusive(home + "/movie_3.mp4", &error);
  ASSERT_TRUE(saving);

  ASSERT_TRUE(recorder->Button_Record_click());
  const auto ours = recorder->currentRecording();
  const auto green = colour(320, 240, {0, 200, 0}), red = colour(320, 240, {0, 0, 200});
  for (int i = 0; i < 30; ++i) handOverPicture(green, 10.0 + i / 30.0);
  drainQueue();

  // The other copy records meanwhile, into the same temporary folder.
  OtherCopy other(home);
  ASSERT_TRUE(other.recorder.Button_Record_click());
  const auto theirs = other.recorder.currentRecording();
  EXPECT_NE(theirs->temporaryPath, ours->temporaryPath);
  EXPECT_NE(theirs->temporaryPath, home + "/movie_3.mp4");
  EXPECT_EQ(platform::readFile(home + "/movie_3.mp4"), "a movie being saved");
  EXPECT_FALSE(platform::fileExists(home + "/Kept"));
  for (int i = 0; i < 45; ++i) {
    other.handOverPicture(red, 20.0 + i / 30.0);
    handOverPicture(green, 11.0 + i / 30.0);
  }
  drainQueue();
  // Each Stop saves its own movie, whole, under its own name.
  other.recorder.Button_StopRecord_click();
  recorder->Button_StopRecord_click();
  ASSERT_TRUE(runEventLoopUntil([&] { return ours->isFinished.load() && theirs->isFinished.load(); }));
  ASSERT_TRUE(ours->savedInOutputFolder);
  ASSERT_TRUE(theirs->savedInOutputFolder);
  for (const auto& [movie, recording] : {std::pair{home + "/Rec.mp4", ours}, std::pair{home + "/Other.mp4", theirs}}) {
    EXPECT_EQ(decodeMessages(movie, "error"), "") << movie;
    const auto probe = probeMovie(movie);
    ASSERT_TRUE(probe && probe->stream("video")) << movie;
    EXPECT_NEAR(MovieProbe::number(*probe->stream("video"), "duration"), recording->offeredSeconds() + 1.0 / 30, 2.0 / 30)
        << movie;
  }
  EXPECT_EQ(platform::readFile(home + "/movie_3.mp4"), "a movie being saved");
  EXPECT_TRUE(told.empty());
}

// The disk holds the movie's last sync past the quit's wait, as a slow USB stick can: the
// program gives up and the recorder goes. The end that comes afterwards leaves the movie in Temp
// and uses nothing of the recorder (run under AddressSanitizer, a use would be reported).
TEST_F(RecorderTest, AQuitThatGivesUpOnAHeldDiskLeavesTheMovieInTempAndNothingRunsOnTheGoneRecorder) {
  LogCapture log;
  std::atomic<bool> stopped{false};
  HeldSync disk([&](const std::string& path) { return stopped && path.starts_with(home + "/movie"); });
  ASSERT_TRUE(recorder->Button_Record_click());
  recordFor(10.0, 1.5, colour(320, 240, {0, 90, 200}));
  const auto recording = recorder->currentRecording();
  stopped = true;
  recorder->Button_StopRecord_click();
  ASSERT_TRUE(disk.waitUntilHeld()) << "the movie's sync never came";
  recorder->giveUpSaving();
  recorder.reset();
  disk.release();
  ASSERT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load(); }));
  EXPECT_FALSE(recording->savedInOutputFolder);
  EXPECT_FALSE(platform::fileExists(home + "/Rec.mp4"));
  EXPECT_EQ(recording->savedPath, recording->temporaryPath);
  // Every picture handed over is in it.
  EXPECT_EQ(decodeMessages(recording->temporaryPath, "error"), "");
  EXPECT_EQ(decodedPictureCount(recording->temporaryPath), static_cast<int>(recording->offeredVideoFrames.load()));
  const std::vector<std::string> lines = log.lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("was not saved in time") != std::string::npos; }),
            1);
  EXPECT_TRUE(log.mentions("it stays at " + recording->temporaryPath));
}

TEST_F(RecorderTest, AMovieAlreadyInTheOutputFolderIsNotCalledUnsavedWhenAQuitGivesUp) {
  LogCapture log;
  // The output folder is synced once the movie has its name there.
  const auto placed = std::make_shared<Gate>();
  platform::watchDiskSyncs([placed, movie = home + "/Rec.mp4"](const std::string&) {
    if (platform::fileExists(movie)) placed->open();
  });
  ASSERT_TRUE(recorder->Button_Record_click());
  recordFor(10.0, 1.0, colour(320, 240, {0, 90, 200}));
  const auto recording = recorder->currentRecording();
  recorder->Button_StopRecord_click();
  // The main thread serves nobody meanwhile, as while a quit waits for the movie: the end of
  // the recording, with the movie in place, waits for it to refresh the list.
  ASSERT_TRUE(placed->wait()) << "the movie never reached the output folder";
  recorder->giveUpSaving();
  EXPECT_FALSE(log.mentions("was not saved in time"));
  ASSERT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load(); }));
  EXPECT_TRUE(recording->savedInOutputFolder);
  EXPECT_EQ(refreshed, 1);
}

TEST_F(RecorderTest, AMovieFileThatCannotBeMadeEndsTheRecordingAtOnceAndSaysWhy) {
  LogCapture log;
  // A file where the temporary folder's own folder should be: the folder cannot be made.
  ASSERT_TRUE(platform::writeFileAtomically(home + "/taken", "a file, not a folder"));
  recorder = makeRecorder(home + "/taken/Temp");
  ASSERT_TRUE(recorder->Button_Record_click());
  const auto recording = recorder->currentRecording();
  ASSERT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load() && endedByItself == 1 && !told.empty(); }));
  EXPECT_NE(writeState, MovieRecorder::WriteState_Recording);
  EXPECT_FALSE(recorder->isTakingSamples());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "The recording ended because the movie could not be written: a part of " + home +
                         "/taken/Temp is not a folder.\nNothing could be saved.");
  EXPECT_TRUE(log.mentions("<* Input fail with error: making the movie file: "));
  EXPECT_EQ(platform::readFile(home + "/taken"), "a file, not a folder");
}

// How a movie's writer fails before any picture has reached its file: the disk refuses the sync
// of its header while the encoder still holds the first picture, or the disk is full before the
// first fragment, so that the movie's index is never written either.
enum class NoPictureYet { FirstSyncRefused, DiskFullBeforeTheFirstFragment };

std::string nameOf(NoPictureYet way) {
  return way == NoPictureYet::FirstSyncRefused ? "FirstSyncRefused" : "DiskFullBeforeTheFirstFragment";
}
void PrintTo(NoPictureYet way, std::ostream* out) { *out << nameOf(way); }

class RecorderNoPictureYet : public RecorderTest, public ::testing::WithParamInterface<NoPictureYet> {};

TEST_P(RecorderNoPictureYet, NothingIsKeptAndTheUserAndEveryLogLineSayNothingCouldBeSavedAndWhy) {
  LogCapture log;
  std::string temp = home, cause;
  std::unique_ptr<SmallDisk> disk;
  if (GetParam() == NoPictureYet::DiskFullBeforeTheFirstFragment) {
    // Temp's disk has room for the movie's header and not for its first second.
    temp = home + "/Temp";
    disk = std::make_unique<SmallDisk>(temp, "4k");
    if (!disk->mounted()) GTEST_SKIP() << "a full disk for the Temp folder needs root";
    recorder = makeRecorder(temp);
    cause = "there is no space left on the disk of " + temp;
  } else {
    // The encoder holds a few pictures back only when it runs on several processors.
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor: the encoder holds no picture back";
    // Held by the hook, which the fixture removes only after this body has gone.
    auto movieSyncs = std::make_shared<std::atomic<int>>(0);
    platform::failDiskSyncs([movie = temp + "/movie.mp4", movieSyncs](const std::string& path) {
      return path == movie && ++*movieSyncs == 1 ? EIO : 0;
    });
    cause = "the disk of " + home + " could not be read or written";
  }
  ASSERT_TRUE(recorder->Button_Record_click());
  const auto recording = recorder->currentRecording();
  if (GetParam() == NoPictureYet::FirstSyncRefused) {
    // One picture: the header goes to the disk, which refuses it, while the encoder holds the picture.
    ASSERT_TRUE(handOverPicture(colour(320, 240, {0, 90, 200}), 10.0));
    ASSERT_TRUE(runEventLoopUntil([&] { return recording->m_AssetWriter->syncFailed(); }));
    // The writer meets the refusal at its next sample, before it takes another picture.
    handOverSound(10.0);
    ASSERT_TRUE(runEventLoopUntil([&] { return recording->m_AssetWriter->status() == AssetWriterStatus::Failed; }));
  }
  recordUntilItEnds(*recording);
  ASSERT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load() && endedByItself == 1 && !told.empty(); }));
  EXPECT_FALSE(recording->m_AssetWriter->wrotePicture());
  EXPECT_FALSE(recording->savedInOutputFolder);
  EXPECT_EQ(recording->savedPath, "");
  // Nothing is kept anywhere: no movie in Temp, none with the kept captures, none in the output folder.
  for (const std::string& name : namesIn(temp)) EXPECT_FALSE(isTemporaryMovieName(name)) << name;
  EXPECT_FALSE(platform::fileExists(temp + "/Kept"));
  EXPECT_FALSE(platform::fileExists(home + "/Rec.mp4"));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "The recording ended because the movie could not be written: " + cause + ".\nNothing could be saved.");
  EXPECT_TRUE(log.mentions("<* Recording not saved: no picture had reached the movie " + temp +
                           "/movie.mp4 when the writer failed: "));
  for (const char* untrue : {"kept at", "lost its name", "saved again", "next time", "Recording saved"})
    EXPECT_FALSE(log.mentions(untrue)) << untrue;
}

INSTANTIATE_TEST_SUITE_P(Ways, RecorderNoPictureYet,
                         ::testing::Values(NoPictureYet::FirstSyncRefused, NoPictureYet::DiskFullBeforeTheFirstFragment),
                         [](const auto& info) { return nameOf(info.param); });

// The whole Temp folder removed while recording, as a user clearing ~/Public removes it: the
// movie is saved from the file the recording holds open, and the next Record makes the folder
// again.
TEST_F(RecorderTest, TheTempFolderRemovedWhileRecordingLosesNothingAndTheNextRecordMakesItAgain) {
  LogCapture log;
  const std::string temp = home + "/Temp";
  ASSERT_TRUE(platform::createDirectories(temp));
  recorder = makeRecorder(temp);
  const auto composite = colour(320, 240, {0, 90, 200});
  ASSERT_TRUE(recorder->Button_Record_click());
  const auto first = recorder->currentRecording();
  ASSERT_EQ(first->temporaryPath, temp + "/movie.mp4");
  recordFor(10.0, 1.0, composite);
  std::filesystem::remove_all(temp);
  recordFor(11.0, 1.0, composite);
  recorder->Button_StopRecord_click();
  ASSERT_TRUE(runEventLoopUntil([&] { return first->isFinished.load(); }));
  ASSERT_TRUE(first->savedInOutputFolder) << ::testing::PrintToString(told);
  EXPECT_EQ(first->savedPath, home + "/Rec.mp4");
  EXPECT_EQ(decodeMessages(home + "/Rec.mp4", "error"), "");
  const auto probe = probeMovie(home + "/Rec.mp4");
  ASSERT_TRUE(probe && probe->stream("video"));
  EXPECT_NEAR(MovieProbe::number(*probe->stream("video"), "duration"), first->offeredSeconds() + 1.0 / 30, 2.0 / 30);
  EXPECT_TRUE(log.mentions("it was saved again as " + temp + "/movie.mp4 "));

  // Gone again before the next Record, which makes it again and records into it.
  std::filesystem::remove_all(temp);
  ASSERT_TRUE(recorder->Button_Record_click());
  const auto second = recorder->currentRecording();
  EXPECT_EQ(second->temporaryPath, temp + "/movie.mp4");
  recordFor(20.0, 1.0, composite);
  recorder->Button_StopRecord_click();
  ASSERT_TRUE(runEventLoopUntil([&] { return second->isFinished.load(); }));
  EXPECT_TRUE(second->savedInOutputFolder);
  EXPECT_EQ(second->savedPath, home + "/Rec_2.mp4");
  EXPECT_EQ(decodeMessages(home + "/Rec_2.mp4", "error"), "");
  EXPECT_TRUE(told.empty()) << ::testing::PrintToString(told);
}

// The Temp folder removed while recording, then a quit that gives up while the disk holds the
// movie's new copy in Temp, the only copy there is once the old name has gone: the end of the
// process waits for that copy past its limit, and the movie stays whole in Temp for the next
// start, the daily log saying where (run under AddressSanitizer, the recorder being gone).
TEST_F(RecorderTest, AQuitThatGivesUpWhileAMovieThatLostItsNameIsSavedAgainWaitsForTheWholeCopy) {
  LogCapture log;
  const std::string temp = home + "/Temp", movie = temp + "/movie.mp4";
  ASSERT_TRUE(platform::createDirectories(temp));
  recorder = makeRecorder(temp);
  ASSERT_TRUE(recorder->Button_Record_click());
  const auto recording = recorder->currentRecording();
  recordFor(10.0, 1.5, colour(320, 240, {0, 90, 200}));
  std::filesystem::remove_all(temp);
  // The new copy's writes, which come once the writer has finished the movie.
  HeldWrite disk([&](const std::string& path) {
    return isInFolder(path, temp) && recording->m_AssetWriter->status() == AssetWriterStatus::Completed;
  });
  recorder->Button_StopRecord_click();
  ASSERT_TRUE(disk.waitUntilHeld()) << "the movie was never saved again";
  recorder->giveUpSaving();
  recorder.reset();
  std::atomic<bool> ending{false};
  std::thread releaser([&] {
    while (!ending) std::this_thread::yield();
    // An end that stops at its limit has returned by now, so that one returning under the copy is
    // seen; a right one waits for the release whenever it comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    disk.release();
  });
  ending = true;
  // The end of the process, with no time of its own to wait: it returns once the copy is whole.
  platform::Thread::joinAllWithin(std::chrono::milliseconds(0));
  const bool savedAgainFirst = log.mentions("it was saved again as " + movie);
  releaser.join();
  EXPECT_TRUE(savedAgainFirst) << "the end did not wait for the only copy";
  ASSERT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load(); }));
  EXPECT_FALSE(recording->savedInOutputFolder);
  EXPECT_EQ(recording->savedPath, movie);
  EXPECT_FALSE(platform::fileExists(home + "/Rec.mp4"));
  EXPECT_EQ(decodeMessages(movie, "error"), "");
  EXPECT_EQ(decodedPictureCount(movie), static_cast<int>(recording->offeredVideoFrames.load()));
  EXPECT_TRUE(log.mentions("was not saved in time; it stays at " + movie));
}

// A quit that gives up on a movie whose Temp name was removed while its finish still waits on the
// writing queue (behind the pictures a writer slowed by the disk has not taken yet): the window's
// end stops that queue, which drops what waits on it but the finish, so the movie is saved again
// in Temp, whole up to what the writer had taken, as the daily log says (run under
// AddressSanitizer, the recorder being gone).
TEST_F(RecorderTest, AQuitThatGivesUpWhileTheFinishWaitsOnTheWritingQueueStillSavesAMovieThatLostItsName) {
  LogCapture log;
  const std::string temp = home + "/Temp", movie = temp + "/movie.mp4";
  ASSERT_TRUE(platform::createDirectories(temp));
  recorder = makeRecorder(temp);
  ASSERT_TRUE(recorder->Button_Record_click());
  const auto recording = recorder->currentRecording();
  recordFor(10.0, 1.5, colour(320, 240, {0, 90, 200}));
  ASSERT_TRUE(std::filesystem::remove(movie));
  Gate writerBehind;
  writerBehind.hold(*queue);
  recorder->Button_StopRecord_click();
  recorder->giveUpSaving();
  EXPECT_TRUE(log.mentions("its name " + movie + " was removed while it was recorded, so it is saved again in " + temp +
                           " once its writer has finished it, and goes into the output folder at the next start; if "
                           "Visualizer ends first (the daily log then says that a thread is still held by the disk), "
                           "the movie is lost"));
  // Dropped by the stop, while the queue's worker is still held: then the worker is let go.
  queue->async([opens = std::shared_ptr<void>(nullptr, [&](void*) { writerBehind.open(); })] {});
  queue->stop();
  recorder.reset();
  ASSERT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load(); })) << "nothing finished the movie";
  EXPECT_FALSE(recording->savedInOutputFolder);
  EXPECT_EQ(recording->savedPath, movie);
  EXPECT_TRUE(log.mentions("it was saved again as " + movie + " "));
  EXPECT_EQ(decodeMessages(movie, "error"), "");
  EXPECT_EQ(decodedPictureCount(movie), static_cast<int>(recording->offeredVideoFrames.load()));
  EXPECT_FALSE(platform::fileExists(home + "/Rec.mp4"));
  queue = std::make_shared<platform::SerialQueue>("AssetWriterQueue");
}

// A quit that gives up on a movie whose Temp name was given to another file while it was
// recorded, before its writer has finished it (the disk holds the writer): the daily log says
// that name is not the movie's any more, and the movie is saved again in Temp, whole, once its
// writer is done, the daily log saying where; the other file is left alone.
TEST_F(RecorderTest, AQuitThatGivesUpOnAMovieThatLostItsNameSaysSoAndSavesItAgainOnceItsWriterIsDone) {
  LogCapture log;
  ASSERT_TRUE(recorder->Button_Record_click());
  const auto recording = recorder->currentRecording();
  const std::string lost = recording->temporaryPath, again = home + "/movie_2.mp4";
  recordFor(10.0, 1.5, colour(320, 240, {0, 90, 200}));
  ASSERT_TRUE(std::filesystem::remove(lost));
  ASSERT_TRUE(platform::writeFileAtomically(lost, "not a movie"));
  // The writer's writes from its finish on, past the quit's wait.
  std::atomic<bool> stopped{false};
  HeldWrite disk([&](const std::string& path) { return stopped && path == lost; });
  stopped = true;
  recorder->Button_StopRecord_click();
  ASSERT_TRUE(disk.waitUntilHeld()) << "the movie's writer never finished it";
  recorder->giveUpSaving();
  EXPECT_FALSE(log.mentions("it stays at " + lost)) << "the daily log gave the movie a name it had lost";
  EXPECT_TRUE(log.mentions("Quit: the movie " + home + "/Rec.mp4 was not saved in time; its name " + lost +
                           " was removed while it was recorded, so it is saved again in " + home + " once its writer"));
  recorder.reset();
  disk.release();
  ASSERT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load(); }));
  EXPECT_FALSE(recording->savedInOutputFolder);
  EXPECT_EQ(recording->savedPath, again);
  EXPECT_TRUE(log.mentions("it was saved again as " + again + " "));
  EXPECT_EQ(decodeMessages(again, "error"), "");
  EXPECT_EQ(decodedPictureCount(again), static_cast<int>(recording->offeredVideoFrames.load()));
  EXPECT_EQ(platform::readFile(lost), "not a movie");
  EXPECT_FALSE(platform::fileExists(home + "/Rec.mp4"));
}

// Whatever else has a movie's name in Temp is no movie a quit left: a pipe there never holds
// Record, and a folder stays where it is.
TEST_F(RecorderTest, APipeOrAFolderUnderATempMovieNameIsLeftAloneAndRecordGoesOn) {
  const std::string pipe = home + "/movie.mp4", folder = home + "/movie_2.mp4";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  ASSERT_TRUE(platform::createDirectories(folder));
  bool recording = false;
  EXPECT_FALSE(hadToLetGoOfAPipe(pipe, [&] { recording = recorder->Button_Record_click(); }))
      << "Record waited at the pipe";
  ASSERT_TRUE(recording);
  EXPECT_EQ(platform::pathKind(pipe), platform::PathKind::Other);
  EXPECT_TRUE(platform::isDirectory(folder));
  EXPECT_FALSE(platform::fileExists(home + "/Kept"));
  const auto ours = recorder->currentRecording();
  EXPECT_EQ(ours->temporaryPath, home + "/movie_3.mp4");
  recordFor(10.0, 1.0, colour(320, 240, {0, 90, 200}));
  recorder->Button_StopRecord_click();
  ASSERT_TRUE(runEventLoopUntil([&] { return ours->isFinished.load(); }));
  EXPECT_TRUE(ours->savedInOutputFolder);
  EXPECT_EQ(decodeMessages(home + "/Rec.mp4", "error"), "");
  EXPECT_TRUE(told.empty());
}
