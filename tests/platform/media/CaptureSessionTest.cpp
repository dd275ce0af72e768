/*
 * Runs capture sessions on simulated cameras and microphones and checks what their outputs hand to
 * delegates. A session joins a device input to its outputs, whose callbacks store results under a
 * mutex while the test thread waits on a condition variable. Outputs receive delegates as plain
 * pointers, so a delegate must be detached, or its single result awaited, before it goes out of
 * scope. Most streaming tests choose the format, start the session, wait for a number of buffers,
 * stop and then examine a copy of what was collected.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <thread>

#include "MediaTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/DataOutput.h"
#include "platform/media/FourCC.h"
#include "platform/media/PhotoOutput.h"
#include "platform/media/simulated/SimulatedMicrophone.h"

using namespace platform::media;
using simulated::SimulatedDevice;

namespace {

// Collects what a data output delivers; can hold the delegate busy until released.
class Collector : public SampleBufferDelegate {
 public:
  explicit Collector(std::shared_ptr<platform::SerialQueue> queue) : queue_(std::move(queue)) {}

  // The sample is stored and announced before the wait, so a held delegate already counts the
  // frame it is stuck on and waitForCount(1) can return meanwhile. Waiting releases the mutex,
  // which lets the test thread call samples() and hold() during that time.
  void captureOutput(CaptureOutput&, const std::shared_ptr<SampleBuffer>& sample) override {
    std::unique_lock lock(mutex_);
    samples_.push_back(sample);
    // The flag is never cleared, so one delivery outside the queue is enough to fail a later
    // check.
    if (!queue_->isCurrent()) offQueue_ = true;
    changed_.notify_all();
    if (!waitFor(changed_, lock, [this] { return !holding_; })) ADD_FAILURE() << "a delegate held busy was never let go";
  }

  // Returns once at least count samples are there, possibly more, and false if waitFor gives up
  // first.
  bool waitForCount(std::size_t count) {
    std::unique_lock lock(mutex_);
    return waitFor(changed_, lock, [&] { return samples_.size() >= count; });
  }
  // Copies the list under the lock, so the caller can walk it while further samples arrive. The
  // buffers themselves stay shared.
  std::vector<std::shared_ptr<SampleBuffer>> samples() {
    std::lock_guard lock(mutex_);
    return samples_;
  }
  void hold(bool on) {
    std::lock_guard lock(mutex_);
    holding_ = on;
    changed_.notify_all();
  }
  bool offQueue() {
    std::lock_guard lock(mutex_);
    return offQueue_;
  }

 private:
  std::shared_ptr<platform::SerialQueue> queue_;
  std::mutex mutex_;
  // One condition variable serves two waits, for a sample count and for the end of holding, so
  // every change wakes all waiters and each tests its own condition again.
  std::condition_variable changed_;
  std::vector<std::shared_ptr<SampleBuffer>> samples_;
  bool holding_ = false;
  bool offQueue_ = false;
};

// Keeps the outcome of one photo; a second callback would overwrite it. The fields are public and
// read without the mutex, which is sound only after wait() has returned true and no further
// capture is pending.
class PhotoCollector : public PhotoCaptureDelegate {
 public:
  void captureOutput(PhotoOutput&, const CapturePhoto& photo,
                     const std::optional<CaptureError>& error) override {
    std::lock_guard lock(mutex_);
    photo_ = photo.fileDataRepresentation();
    error_ = error;
    thread_ = std::this_thread::get_id();
    // A flag of its own marks completion, because empty bytes or a missing error can each be part
    // of a valid outcome.
    done_ = true;
    changed_.notify_all();
  }
  bool wait() {
    std::unique_lock lock(mutex_);
    return waitFor(changed_, lock, [&] { return done_; });
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  std::vector<std::uint8_t> photo_;
  std::optional<CaptureError> error_;
  std::thread::id thread_;
};

// The queue is declared first because the collector's initializer copies it, and the constructor
// then needs all three members to connect the output.
struct VideoRig {
  std::shared_ptr<platform::SerialQueue> queue =
      std::make_shared<platform::SerialQueue>("VideoDataOutputQueue_Visualizer");
  Collector collector{queue};
  std::shared_ptr<VideoDataOutput> output = VideoDataOutput::create();
  VideoRig() { output->setSampleBufferDelegate(&collector, queue); }
  ~VideoRig() {
    // Holding ends before the delegate is detached, so that a callback still blocked in the
    // collector can return. This matters when a failed ASSERT leaves a test early with the hold
    // still on.
    collector.hold(false);
    output->setSampleBufferDelegate(nullptr, nullptr);
  }
};

// Returns a session that is connected but not started. The checks are EXPECT because an ASSERT
// needs a function returning void.
CaptureSessionPtr sessionWith(const CaptureDevicePtr& device, const std::vector<CaptureOutputPtr>& outputs) {
  auto session = CaptureSession::create();
  auto input = CaptureDeviceInput::deviceInputWithDevice(device);
  EXPECT_TRUE(session->canAddInput(input));
  session->addInput(input);
  for (const auto& output : outputs) {
    EXPECT_TRUE(session->canAddOutput(output));
    session->addOutput(output);
  }
  return session;
}

// The first `count` buffers of a microphone's stream; fewer when they did not come.
std::vector<std::shared_ptr<SampleBuffer>> microphoneBuffers(const CaptureDevicePtr& microphone, std::size_t count) {
  auto queue = std::make_shared<platform::SerialQueue>("AudioDataOutputQueue_Visualizer");
  Collector collector(queue);
  auto output = AudioDataOutput::create();
  output->setSampleBufferDelegate(&collector, queue);
  auto session = sessionWith(microphone, {output});
  session->startRunning();
  // A wait that fails is recorded without leaving the function, so the session is still stopped
  // and the delegate detached before the local collector goes away.
  EXPECT_TRUE(collector.waitForCount(count));
  session->stopRunning();
  output->setSampleBufferDelegate(nullptr, nullptr);
  // The list can exceed count when more buffers came in before the stop, so callers test for at
  // least the number they asked for.
  return collector.samples();
}

}  // namespace

class CaptureSessionTest : public SimulatedMediaTest {};

TEST_F(CaptureSessionTest, DeliversBgraFramesOfTheActiveFormatOnTheQueueWithRisingTimes) {
  auto camera = simulated::simulatedDevice(SimulatedDevice::DocumentCamera);
  ASSERT_TRUE(useFormat(*camera, 640, 360, kMediaSubtypeMJPEG));
  VideoRig rig;
  auto session = sessionWith(camera, {rig.output});
  session->startRunning();
  EXPECT_TRUE(session->isRunning());
  ASSERT_TRUE(rig.collector.waitForCount(4));
  session->stopRunning();

  const auto frames = rig.collector.samples();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const auto& image = frames[i]->imageBuffer();
    ASSERT_TRUE(image);
    EXPECT_EQ(frames[i]->mediaType(), MediaType::Video);
    EXPECT_EQ(image->pixelFormatType(), kPixelFormatBGRA);
    EXPECT_EQ(image->width(), 640);
    EXPECT_EQ(image->height(), 360);
    if (i > 0) {
      EXPECT_GT(frames[i]->presentationTimeStamp().value, frames[i - 1]->presentationTimeStamp().value);
    }
  }
  EXPECT_FALSE(rig.collector.offQueue());
}

TEST_F(CaptureSessionTest, ARunningStreamFollowsAFormatChange) {
  auto camera = simulated::simulatedDevice(SimulatedDevice::DocumentCamera);
  ASSERT_TRUE(useFormat(*camera, 640, 360, kMediaSubtypeMJPEG));
  VideoRig rig;
  auto session = sessionWith(camera, {rig.output});
  session->startRunning();
  ASSERT_TRUE(rig.collector.waitForCount(1));
  ASSERT_TRUE(useFormat(*camera, 1280, 720, kMediaSubtypeYUYV));
  // The count is read after the change and two more frames are awaited: with 3 collected, the test
  // waits for 5. Only the last frame is checked, since earlier ones may still have the old size.
  const auto before = rig.collector.samples().size();
  ASSERT_TRUE(rig.collector.waitForCount(before + 2));
  session->stopRunning();
  EXPECT_EQ(rig.collector.samples().back()->imageBuffer()->width(), 1280);
}

TEST_F(CaptureSessionTest, FramesArrivingWhileTheDelegateIsBusyAreDiscarded) {
  auto camera = simulated::simulatedDevice(SimulatedDevice::DocumentCamera);
  ASSERT_TRUE(useFormat(*camera, 640, 360, kMediaSubtypeMJPEG));
  // Both rigs receive the same camera's frames on separate queues, so the watcher can count what
  // passes while the other delegate is blocked.
  VideoRig busy, watcher;
  busy.collector.hold(true);
  auto session = sessionWith(camera, {busy.output, watcher.output});
  session->startRunning();
  ASSERT_TRUE(busy.collector.waitForCount(1));
  ASSERT_TRUE(watcher.collector.waitForCount(5));
  // The stamp of the watcher's fifth frame is taken before the hold ends. A frame kept back for
  // the busy delegate, such as the second, would carry an earlier stamp and fail the final
  // comparison.
  const auto passedWhileBusy = watcher.collector.samples()[4]->presentationTimeStamp().value;
  busy.collector.hold(false);
  ASSERT_TRUE(busy.collector.waitForCount(2));
  session->stopRunning();
  // Nothing of what came while it was busy was kept for it.
  EXPECT_GT(busy.collector.samples()[1]->presentationTimeStamp().value, passedWhileBusy);
}

TEST_F(CaptureSessionTest, MicrophoneBuffersShareTheVideoClock) {
  const auto buffers = microphoneBuffers(simulated::simulatedDevice(SimulatedDevice::Microphone), 3);
  ASSERT_GE(buffers.size(), 3u);
  // The clock is read after the buffers were collected, so their age can be bounded: less than ten
  // seconds on a clock that counts nanoseconds.
  const auto now = mediaClockNow();
  for (std::size_t i = 0; i < buffers.size(); ++i) {
    EXPECT_EQ(buffers[i]->mediaType(), MediaType::Audio);
    EXPECT_GT(buffers[i]->numSamples(), 0);
    EXPECT_EQ(buffers[i]->presentationTimeStamp().timescale, kMediaClockTimescale);
    EXPECT_LT(now.value - buffers[i]->presentationTimeStamp().value, 10'000'000'000LL);
    if (i > 0) {
      EXPECT_GT(buffers[i]->presentationTimeStamp().value, buffers[i - 1]->presentationTimeStamp().value);
    }
  }
}

TEST_F(CaptureSessionTest, AMicrophoneWhoseClockRunsFastStampsItsBuffersCloserOnTheMediaClock) {
  auto microphone = simulated::simulatedDevice(SimulatedDevice::Microphone);
  auto simulatedMicrophone = std::dynamic_pointer_cast<simulated::SimulatedMicrophone>(microphone);
  ASSERT_NE(simulatedMicrophone, nullptr);
  // The skew is in parts per million, so 48,000 * 1.1 gives the 52,800. It is set before the
  // stream starts so that all the buffers compared run at one rate.
  simulatedMicrophone->setClockSkew(100'000);  // ten per cent: 52,800 samples a second
  const auto buffers = microphoneBuffers(microphone, 3);
  ASSERT_GE(buffers.size(), 3u);
  // The exact spacing is 1024 / 52,800 s, or 19,393,939.4 ns, so a tolerance of 2 leaves room for
  // stamps rounded to whole nanoseconds.
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(buffers[i]->audioFormat().sampleRate, 48000);  // what the microphone believes
    // 1024 samples at 52,800 a second: 19.394 ms, where 48,000 would take 21.333 ms.
    EXPECT_NEAR(buffers[i]->presentationTimeStamp().value - buffers[i - 1]->presentationTimeStamp().value,
                19'393'939, 2);
  }
}

TEST_F(CaptureSessionTest, APhotoIsAJpegOfTheNextFrameDeliveredOnAnotherThread) {
  auto camera = simulated::simulatedDevice(SimulatedDevice::DocumentCamera);
  ASSERT_TRUE(useFormat(*camera, 960, 540, kMediaSubtypeMJPEG));
  auto photoOutput = PhotoOutput::create();
  EXPECT_EQ(photoOutput->availablePhotoCodecTypes(), std::vector<std::string>{kPhotoCodecTypeJPEG});
  auto session = sessionWith(camera, {photoOutput});
  session->startRunning();
  PhotoCollector photo;
  photoOutput->capturePhotoWithSettings(PhotoSettings{}, &photo);
  // The output was given a plain pointer to a local object, so the result has to arrive before the
  // test goes on.
  ASSERT_TRUE(photo.wait());
  session->stopRunning();
  EXPECT_FALSE(photo.error_);
  EXPECT_NE(photo.thread_, std::this_thread::get_id());
  // Bytes that cannot be decoded give an empty matrix, whose zero size fails the two checks below.
  const cv::Mat decoded = cv::imdecode(photo.photo_, cv::IMREAD_COLOR);
  EXPECT_EQ(decoded.cols, 960);
  EXPECT_EQ(decoded.rows, 540);
}

TEST_F(CaptureSessionTest, APhotoWithoutARunningSessionFails) {
  auto photoOutput = PhotoOutput::create();
  // The session is connected but never started. The failure reaches the delegate like a finished
  // photo does, so the same wait() covers both outcomes.
  auto session = sessionWith(simulated::simulatedDevice(SimulatedDevice::DocumentCamera), {photoOutput});
  PhotoCollector photo;
  photoOutput->capturePhotoWithSettings(PhotoSettings{}, &photo);
  ASSERT_TRUE(photo.wait());
  ASSERT_TRUE(photo.error_);
  EXPECT_EQ(photo.error_->code, CaptureErrorCode::SessionNotRunning);
  EXPECT_TRUE(photo.photo_.empty());
}

TEST_F(CaptureSessionTest, UnpluggingTheCameraReportsADisconnectAndStopsTheSession) {
  auto camera = simulated::simulatedDevice(SimulatedDevice::DocumentCamera);
  ASSERT_TRUE(useFormat(*camera, 640, 360, kMediaSubtypeMJPEG));
  VideoRig rig;
  auto session = sessionWith(camera, {rig.output});

  // The mutex guards the locals below, which both callbacks write through references while the
  // test thread waits.
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<CaptureError> handled;
  std::optional<CaptureError> posted;
  const void* postedBy = nullptr;
  std::string description;
  session->setRuntimeErrorHandler([&](const CaptureError& error) {
    std::lock_guard lock(mutex);
    handled = error;
    changed.notify_all();
  });
  auto observer = platform::NotificationCenter::defaultCenter().addObserver(
      kCaptureSessionRuntimeErrorNotification, [&](const platform::Notification& note) {
        std::lock_guard lock(mutex);
        posted = std::any_cast<CaptureError>(note.userInfo.at(kCaptureSessionErrorKey));
        // any_cast needs the exact stored type, so the notification must carry a CaptureSession*;
        // a pointer to const would throw.
        postedBy = std::any_cast<CaptureSession*>(note.object);
        description = describeRuntimeErrorNotification(note);
        changed.notify_all();
      });

  session->startRunning();
  // One delivered frame proves the stream was live before the device is unplugged.
  ASSERT_TRUE(rig.collector.waitForCount(1));
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, false);
  {
    std::unique_lock lock(mutex);
    // The handler and the notification may come in either order, so both are awaited. The observer
    // fills in the description under the same lock as posted, so it is complete once posted is
    // seen.
    ASSERT_TRUE(waitFor(changed, lock, [&] { return handled && posted; }));
  }
  EXPECT_EQ(handled->codeValue(), -11808);
  EXPECT_EQ(posted->codeValue(), -11808);
  EXPECT_EQ(postedBy, session.get());
  EXPECT_THAT(description, ::testing::HasSubstr("AVCaptureSessionErrorKey = Error Domain=CaptureErrorDomain Code=-11808"));
  EXPECT_THAT(description, ::testing::StartsWith("name = CaptureSessionRuntimeErrorNotification; object = <CaptureSession: 0x"));
  EXPECT_FALSE(session->isRunning());
}

TEST_F(CaptureSessionTest, InputsAndOutputsBelongToOneSessionAtATime) {
  auto camera = simulated::simulatedDevice(SimulatedDevice::DocumentCamera);
  auto first = CaptureSession::create();
  auto second = CaptureSession::create();
  auto input = CaptureDeviceInput::deviceInputWithDevice(camera);
  first->addInput(input);
  // This is a new input object for the same camera, so the refusal goes by device and not by input
  // identity.
  EXPECT_FALSE(first->canAddInput(CaptureDeviceInput::deviceInputWithDevice(camera)));
  auto output = VideoDataOutput::create();
  first->addOutput(output);
  EXPECT_FALSE(second->canAddOutput(output));
  first->removeOutput(output);
  EXPECT_TRUE(second->canAddOutput(output));
  first->removeInput(input);
  EXPECT_TRUE(first->inputs().empty());
  EXPECT_TRUE(first->canAddInput(input));
}

TEST_F(CaptureSessionTest, AnUnpluggedDeviceGivesNoInput) {
  auto camera = simulated::simulatedDevice(SimulatedDevice::Webcam);
  // The device is fetched first and unplugged afterwards, so the input is asked for with a device
  // object that exists but is no longer connected.
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::Webcam, false);
  CaptureError error;
  EXPECT_FALSE(CaptureDeviceInput::deviceInputWithDevice(camera, &error));
  EXPECT_EQ(error.code, CaptureErrorCode::DeviceNotConnected);
}
