// The V4L2 camera backend on the emulated machine: discovery beside a webcam,
// streaming in each format, the frames' stamps, damaged and short frames, padded lines, bursts of
// ready buffers, an unplug and a re-plug, a camera that sends nothing and one that stops sending,
// and a driver that gives another format than asked for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "EmulatedStream.h"
#include "platform/foundation/Thread.h"
#include "platform/media/FourCC.h"
#include "platform/media/v4l2/V4l2Camera.h"
#include "platform/media/v4l2/V4l2Discovery.h"
#include "support/EmulatedDevices.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/ProcessThreads.h"

using namespace platform::media;

namespace {

const bool g_underEmulation = emulated_devices::runUnderEmulatedDevices();

// A new stream of the camera starts and shows its page.
void expectStreamShowsThePage(const CaptureDevicePtr& camera) {
  EmulatedStream stream(camera);
  ASSERT_FALSE(stream.start());
  ASSERT_TRUE(stream.waitForSamples(2));
  EXPECT_LT(differenceFromPage(*stream.last()->imageBuffer()), 8.0);
}

// How long the stream went without a picture before it failed, on the program's own clock: from
// the last picture's stamp, which the camera set before the program took the frame, so never
// later than the moment the stream counts from.
double secondsWithoutAPicture(const EmulatedStream& stream) {
  const auto last = stream.last();
  if (!last || !stream.failure()) return 0;
  return static_cast<double>(stream.failedAt().value - last->presentationTimeStamp().value) / kMediaClockTimescale;
}

}  // namespace

TEST(EmulatedCamera, DiscoveryListsTheWebcamAndTheDocumentCameraWithTheFormatsTheirDriverGives) {
  ASSERT_TRUE(g_underEmulation && emulated_devices::loaded());
  const auto cameras = v4l2::discoverCameras();
  // The metadata node uvcvideo makes beside each capture node is no camera; the webcam, plugged
  // in first, has the lower node and comes first.
  ASSERT_EQ(cameras.size(), 2u);
  EXPECT_EQ(cameras[0]->localizedName(), "Simulated USB Webcam");
  EXPECT_EQ(cameras[0]->deviceType(), CaptureDeviceType::ExternalUnknown);
  const auto& camera = cameras[1];
  EXPECT_EQ(camera->localizedName(), "Tarvel Glintframe 830");
  // Bus 1, port 1: the location ID the USB side gives the same device.
  EXPECT_EQ(camera->uniqueID(), "0x011000002e5a0b3d");
  EXPECT_EQ(camera->modelID(), "UVC Camera VendorID_11866 ProductID_2877");
  EXPECT_EQ(camera->deviceType(), CaptureDeviceType::ExternalUnknown);
  ASSERT_EQ(camera->formats().size(), 3u);
  for (const auto& [subtype, width, height] : {std::tuple{kMediaSubtypeMJPEG, 1920, 1080},
                                               std::tuple{kMediaSubtypeMJPEG, 960, 540},
                                               std::tuple{kMediaSubtypeYUYV, 960, 540}}) {
    const auto format = formatOf(camera, subtype, width, height);
    ASSERT_TRUE(format) << width << "x" << height;
    ASSERT_EQ(format->videoSupportedFrameRateRanges().size(), 1u);
    EXPECT_DOUBLE_EQ(format->videoSupportedFrameRateRanges()[0].minFrameRate, 15.0);
    EXPECT_DOUBLE_EQ(format->videoSupportedFrameRateRanges()[0].maxFrameRate, 30.0);
  }
  // A second look hands out the same device object.
  EXPECT_EQ(documentCamera(), camera);
}

TEST(EmulatedCamera, EachFormatStreamsTheCamerasLivePicture) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = documentCamera();
  ASSERT_TRUE(camera);
  for (const auto& [subtype, width, height] : {std::tuple{kMediaSubtypeMJPEG, 1920, 1080},
                                               std::tuple{kMediaSubtypeYUYV, 960, 540},
                                               std::tuple{kMediaSubtypeMJPEG, 960, 540}}) {
    SCOPED_TRACE(fourCCText(subtype) + " " + std::to_string(width));
    ASSERT_TRUE(selectFormat(camera, formatOf(camera, subtype, width, height)));
    EmulatedStream stream(camera);
    ASSERT_FALSE(stream.start());
    const long returned = emulated_devices::count(VZ_COUNT_FRAMES_RETURNED);
    ASSERT_TRUE(stream.waitForSamples(3));
    const auto picture = stream.last()->imageBuffer();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), width);
    EXPECT_EQ(picture->height(), height);
    EXPECT_LT(differenceFromPage(*picture), 8.0);
    // Every buffer the program took went back to the camera, none before it was taken.
    EXPECT_GE(emulated_devices::count(VZ_COUNT_FRAMES_RETURNED) - returned, 2);
    camera->stopStreaming();
    EXPECT_EQ(emulated_devices::count(VZ_COUNT_APP_MAPPINGS), 0);
    EXPECT_FALSE(stream.failure());
  }
  // The camera granted fewer buffers than asked and no request was refused.
  EXPECT_EQ(emulated_devices::count(VZ_COUNT_BUSY_REFUSALS), 0);
  EXPECT_EQ(emulated_devices::count(VZ_COUNT_REFUSED_REQUEUES), 0);
}

// uvcvideo stamps each frame on the monotonic clock as the camera sends it, the clock the
// microphone's sound is stamped on: each picture's stamp lies between the moment its frame was
// let go and the moment the picture reached the program, whatever the load on the machine.
TEST(EmulatedCamera, PicturesAreStampedOnTheMonotonicClockAsTheCameraSentThem) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = documentCamera();
  ASSERT_TRUE(camera);
  emulated_devices::setStepping(true);
  EmulatedStream stream(camera);
  ASSERT_FALSE(stream.start());
  std::vector<MediaTime> letGo;
  for (std::size_t i = 0; i < 5; ++i) {
    letGo.push_back(mediaClockNow());
    emulated_devices::step(1);
    ASSERT_TRUE(stream.waitForSamples(i + 1)) << "picture " << i;
  }
  camera->stopStreaming();
  emulated_devices::setStepping(false);
  const auto samples = stream.all();
  const auto arrivals = stream.arrivals();
  ASSERT_EQ(samples.size(), letGo.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const MediaTime stamp = samples[i]->presentationTimeStamp();
    ASSERT_EQ(stamp.timescale, kMediaClockTimescale);
    EXPECT_GE(stamp.value, letGo[i].value) << "picture " << i;
    EXPECT_LE(stamp.value, arrivals[i].value) << "picture " << i;
  }
}

// Drivers that align lines give YUYV rows longer than the picture's: each row starts a whole
// line after the last, whatever the picture's width.
TEST(EmulatedCamera, PaddedYuyvLinesAreReadAtTheDriversLineLength) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = documentCamera();
  ASSERT_TRUE(camera);
  emulated_devices::setLinePadding(96);
  ASSERT_TRUE(selectFormat(camera, formatOf(camera, kMediaSubtypeYUYV, 960, 540)));
  expectStreamShowsThePage(camera);
}

TEST(EmulatedCamera, DamagedAndShortFramesAreDroppedCountedAndNeverHandedOn) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = documentCamera();
  ASSERT_TRUE(camera);
  struct Case {
    std::uint32_t subtype;
    int width, height;
    std::vector<vz_emulated_fault> faults;
    const char* logged;
  };
  // A short frame is whole in its buffer, left there by an earlier frame: only bytesused says
  // that its end was lost.
  const Case cases[] = {
      {kMediaSubtypeMJPEG, 1920, 1080,
       {VZ_FAULT_TRUNCATED, VZ_FAULT_WRONG_SIZE, VZ_FAULT_NOT_JPEG, VZ_FAULT_ERROR_FLAG, VZ_FAULT_SHORT},
       "<* /dev/video2: 5 frames dropped (1 not JPEG, 1 of another size, 3 damaged, 0 short) *>"},
      {kMediaSubtypeYUYV, 960, 540, {VZ_FAULT_TRUNCATED, VZ_FAULT_ERROR_FLAG, VZ_FAULT_SHORT},
       "<* /dev/video2: 3 frames dropped (0 not JPEG, 0 of another size, 1 damaged, 2 short) *>"},
  };
  emulated_devices::setStepping(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(fourCCText(c.subtype));
    ASSERT_TRUE(selectFormat(camera, formatOf(camera, c.subtype, c.width, c.height)));
    LogCapture log;
    {
      EmulatedStream stream(camera);
      ASSERT_FALSE(stream.start());
      // Frame by frame, each one taken and given back before the next is sent.
      long sent = emulated_devices::count(VZ_COUNT_FRAMES_RETURNED);
      const long faultsBefore = emulated_devices::count(VZ_COUNT_FAULTS_SENT);
      const auto send = [&](std::optional<vz_emulated_fault> fault) {
        if (fault) emulated_devices::inject(*fault, 1);
        emulated_devices::step(1);
        ++sent;
        return runEventLoopUntil([&] { return emulated_devices::count(VZ_COUNT_FRAMES_RETURNED) >= sent; });
      };
      ASSERT_TRUE(send(std::nullopt));
      for (const auto fault : c.faults) ASSERT_TRUE(send(fault)) << fault;
      ASSERT_TRUE(send(std::nullopt));
      EXPECT_EQ(emulated_devices::count(VZ_COUNT_FAULTS_SENT) - faultsBefore, static_cast<long>(c.faults.size()));
      // A frame is handed on after its buffer went back; the stream is stopped once the last
      // whole one is in, so that nothing arrives after the count.
      ASSERT_TRUE(stream.waitForSamples(2));
      camera->stopStreaming();
      // Only the two whole frames were handed on, each the camera's page.
      ASSERT_EQ(stream.count(), 2u);
      for (const auto& sample : stream.all()) EXPECT_LT(differenceFromPage(*sample->imageBuffer()), 8.0);
    }
    EXPECT_TRUE(log.contains(c.logged)) << ::testing::PrintToString(log.lines());
  }
  emulated_devices::setStepping(false);
}

// Frames that wait while the program decodes: all but the newest go back to the camera unread,
// so a burst neither piles up delay nor keeps a buffer from the camera.
TEST(EmulatedCamera, ABurstOfReadyBuffersShowsTheNewestAndGivesEveryBufferBack) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = documentCamera();
  ASSERT_TRUE(camera);
  emulated_devices::setStepping(true);
  EmulatedStream stream(camera);
  ASSERT_FALSE(stream.start());
  for (int burst = 1; burst <= 5; ++burst) {
    SCOPED_TRACE(burst);
    // Both buffers the camera granted, filled at one moment.
    emulated_devices::burst(2);
    ASSERT_TRUE(runEventLoopUntil([&] {
      return emulated_devices::count(VZ_COUNT_FRAMES_SENT) == 2 * burst &&
             emulated_devices::count(VZ_COUNT_FRAMES_RETURNED) == 2 * burst;
    })) << emulated_devices::count(VZ_COUNT_FRAMES_RETURNED) << " of " << emulated_devices::count(VZ_COUNT_FRAMES_SENT);
    ASSERT_TRUE(stream.waitForSamples(static_cast<std::size_t>(burst)));
  }
  camera->stopStreaming();
  EXPECT_EQ(stream.count(), 5u);
  EXPECT_EQ(emulated_devices::count(VZ_COUNT_REFUSED_REQUEUES), 0);
  emulated_devices::setStepping(false);
}

TEST(EmulatedCamera, AnUnplugEndsTheStreamAsDisconnectedAndTheReplugGivesANewNodeThatStreams) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = documentCamera();
  ASSERT_TRUE(camera);
  EmulatedStream stream(camera);
  ASSERT_FALSE(stream.start());
  ASSERT_TRUE(stream.waitForSamples(2));

  // uvcvideo says so at once: the node polls with POLLERR and every request fails with ENODEV.
  // The stream ends on that, not on the stall limit after seconds of asking the gone node again.
  LogCapture log;
  const long goneAnswers = emulated_devices::count(VZ_COUNT_GONE_ANSWERS);
  emulated_devices::unplug();
  ASSERT_TRUE(stream.waitForFailure());
  EXPECT_EQ(stream.failure()->code, CaptureErrorCode::DeviceWasDisconnected);
  EXPECT_FALSE(log.mentions("no picture for")) << ::testing::PrintToString(log.lines());
  EXPECT_LT(emulated_devices::count(VZ_COUNT_GONE_ANSWERS) - goneAnswers, 5) << "the gone node was asked again and again";
  EXPECT_FALSE(documentCamera());
  EXPECT_EQ(v4l2::discoverCameras().size(), 1u);  // the webcam stays
  EXPECT_FALSE(camera->isConnected());

  emulated_devices::replug();
  EXPECT_EQ(emulated_devices::count(VZ_COUNT_CAPTURE_NODE), 4);
  const auto again = documentCamera();
  ASSERT_TRUE(again);
  EXPECT_NE(again, camera);
  EXPECT_EQ(again->uniqueID(), camera->uniqueID());
  expectStreamShowsThePage(again);
}

TEST(EmulatedCamera, ACameraThatSendsNothingLetsItsStreamStartAndStopAtOnce) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = documentCamera();
  ASSERT_TRUE(camera);
  emulated_devices::setStalled(true);
  {
    EmulatedStream stream(camera);
    ASSERT_FALSE(stream.start());
    ASSERT_TRUE(runEventLoopUntil([] { return emulated_devices::count(VZ_COUNT_STREAMS_STARTED) >= 1; }));
    camera->stopStreaming();
    EXPECT_EQ(stream.count(), 0u);
    EXPECT_FALSE(stream.failure());
  }
  emulated_devices::setStalled(false);
  EmulatedStream stream(camera);
  ASSERT_FALSE(stream.start());
  EXPECT_TRUE(stream.waitForSamples(1));
}

// A camera that stays plugged in but stops sending (its transfers failed, its bandwidth went):
// after three seconds without a picture the stream ends as an unplugged camera's does, so that
// the program searches and starts it again.
TEST(EmulatedCamera, AStreamThatStopsSendingEndsAsDisconnectedAfterThreeSeconds) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = documentCamera();
  ASSERT_TRUE(camera);
  emulated_devices::setStallAfter(1.0);
  LogCapture log;
  EmulatedStream stream(camera);
  ASSERT_FALSE(stream.start());
  ASSERT_TRUE(stream.waitForSamples(1));
  ASSERT_TRUE(stream.waitForFailure());
  EXPECT_EQ(stream.failure()->code, CaptureErrorCode::DeviceWasDisconnected);
  EXPECT_EQ(stream.failure()->localizedDescription, "the camera stopped sending pictures");
  // Not before three seconds had passed since the last picture.
  EXPECT_GE(secondsWithoutAPicture(stream), 3.0);
  EXPECT_TRUE(log.contains("<* /dev/video2: no picture for 3.0 s *>")) << ::testing::PrintToString(log.lines());
  // Still plugged in, it is found again as a new device that streams.
  EXPECT_FALSE(camera->isConnected());
  camera->stopStreaming();
  emulated_devices::setStallAfter(0);
  const auto again = documentCamera();
  ASSERT_TRUE(again);
  EXPECT_NE(again, camera);
  expectStreamShowsThePage(again);
}

// A camera granted another rate than the one asked for (here two frames a second, as in poor
// light): its frames last that long, and it counts as stopped only after ten of them.
TEST(EmulatedCamera, AGrantedRateSetsTheFrameDurationAndASlowStreamGetsTenFramesBeforeItCountsAsStopped) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = documentCamera();
  ASSERT_TRUE(camera);
  emulated_devices::setGrantedRate(2);
  LogCapture log;
  EmulatedStream stream(camera);
  ASSERT_FALSE(stream.start());
  ASSERT_TRUE(stream.waitForSamples(2));
  EXPECT_DOUBLE_EQ(stream.last()->duration().seconds(), 0.5);
  EXPECT_TRUE(log.contains("<* /dev/video2: asked for 30.00 frames a second, the driver gives 2.00 *>"))
      << ::testing::PrintToString(log.lines());
  EXPECT_DOUBLE_EQ(v4l2::stalledStreamSeconds(stream.last()->duration()), 5.0);
  emulated_devices::setStalled(true);
  ASSERT_TRUE(stream.waitForFailure());
  emulated_devices::setStalled(false);
  emulated_devices::setGrantedRate(0);
  EXPECT_EQ(stream.failure()->localizedDescription, "the camera stopped sending pictures");
  EXPECT_GE(secondsWithoutAPicture(stream), 5.0);
  EXPECT_TRUE(log.contains("<* /dev/video2: no picture for 5.0 s *>")) << ::testing::PrintToString(log.lines());
}

// A camera that lists a format but answers the request with another pixel format or size would
// have every frame read as the format asked for and dropped: the stream must refuse to start
// instead, and say what was asked for and what the driver gives.
TEST(EmulatedCamera, AStreamTheDriverGivesInAnotherPixelFormatOrSizeFailsToStartAndIsLogged) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = documentCamera();
  ASSERT_TRUE(camera);
  struct Case {
    std::uint32_t subtype;
    int width, height;
    std::uint32_t onlyFormat;  // the one pixel format the camera gives, 0: any
    unsigned onlyWidth, onlyHeight;  // the one size it gives, 0x0: any
    const char* logged;
  };
  const Case cases[] = {
      {kMediaSubtypeYUYV, 960, 540, V4L2_PIX_FMT_MJPEG, 0, 0, ": asked for YUYV 960x540, the driver gives MJPG 960x540 *>"},
      {kMediaSubtypeMJPEG, 1920, 1080, 0, 960, 540, ": asked for MJPG 1920x1080, the driver gives MJPG 960x540 *>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    ASSERT_TRUE(selectFormat(camera, formatOf(camera, c.subtype, c.width, c.height)));
    emulated_devices::setOnlyFormat(c.onlyFormat);
    emulated_devices::setOnlySize(c.onlyWidth, c.onlyHeight);
    LogCapture log;
    {
      EmulatedStream stream(camera);
      const auto error = stream.start();
      emulated_devices::setOnlyFormat(0);
      emulated_devices::setOnlySize(0, 0);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->code, CaptureErrorCode::Unknown);
    }
    EXPECT_EQ(emulated_devices::count(VZ_COUNT_APP_MAPPINGS), 0);
    EXPECT_TRUE(log.mentions(c.logged)) << ::testing::PrintToString(log.lines());
    // Asked again once the camera honours it, the same format streams.
    expectStreamShowsThePage(camera);
  }
}

// The device's last owner can let go of it inside a sample callback, on the camera's own
// thread: the stream ends there and gives its buffers back, and nothing waits for itself.
TEST(EmulatedCamera, TheLastOwnerLettingGoOnTheCamerasOwnThreadEndsItsStream) {
  ASSERT_TRUE(g_underEmulation);
  ASSERT_TRUE(dropLastOwnerInsideItsCallback(documentCamera()));
  EXPECT_TRUE(runEventLoopUntil([] {
    return threadsNamed("V4l2Camera") == 0 && emulated_devices::count(VZ_COUNT_APP_MAPPINGS) == 0;
  }));
  // The node is free again: a new stream can take the camera's buffers.
  expectStreamShowsThePage(documentCamera());
}

// The end's bounded wait counts every thread the program started: the camera's producer runs
// until its stream stops, and the wait cannot end before.
TEST(EmulatedCamera, ItsProducerIsCountedByTheEndsBoundedWait) {
  ASSERT_TRUE(g_underEmulation);
  ASSERT_TRUE(platform::Thread::joinAllWithin(std::chrono::seconds(60)));
  {
    EmulatedStream stream(documentCamera());
    ASSERT_FALSE(stream.start());
    EXPECT_FALSE(platform::Thread::joinAllWithin(std::chrono::seconds(0)));
  }
  EXPECT_TRUE(platform::Thread::joinAllWithin(std::chrono::seconds(60)));
}

// The emulation holds the program to what videobuf2 allows, so that a backend leaning on a
// laxer driver fails here: a buffer is queued only while the program holds it, and "mapped" is
// said of a buffer only while the program has it mapped.
TEST(EmulatedCamera, TheEmulatedDriverRefusesWhatTheKernelRefuses) {
  ASSERT_TRUE(g_underEmulation);
  const int fd = ::open("/dev/video2", O_RDWR | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  v4l2_requestbuffers request{};
  request.count = 2;
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  ASSERT_EQ(::ioctl(fd, VIDIOC_REQBUFS, &request), 0);
  const auto buffer = [](std::uint32_t index) {
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    b.index = index;
    return b;
  };
  v4l2_buffer first = buffer(0);
  ASSERT_EQ(::ioctl(fd, VIDIOC_QUERYBUF, &first), 0);
  EXPECT_FALSE(first.flags & V4L2_BUF_FLAG_MAPPED);
  const std::size_t length = first.length;
  void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, first.m.offset);
  ASSERT_NE(mapped, MAP_FAILED);
  ASSERT_EQ(::ioctl(fd, VIDIOC_QUERYBUF, &first), 0);
  EXPECT_TRUE(first.flags & V4L2_BUF_FLAG_MAPPED);

  // Queued once, not twice.
  ASSERT_EQ(::ioctl(fd, VIDIOC_QBUF, &first), 0);
  first = buffer(0);
  EXPECT_EQ(::ioctl(fd, VIDIOC_QBUF, &first), -1);
  EXPECT_EQ(errno, EINVAL);
  // Filled but not yet dequeued, it is still the driver's.
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  ASSERT_EQ(::ioctl(fd, VIDIOC_STREAMON, &type), 0);
  pollfd ready{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 60000), 1);
  first = buffer(0);
  EXPECT_EQ(::ioctl(fd, VIDIOC_QBUF, &first), -1);
  EXPECT_EQ(errno, EINVAL);
  v4l2_buffer done = buffer(0);
  ASSERT_EQ(::ioctl(fd, VIDIOC_DQBUF, &done), 0);
  EXPECT_EQ(done.index, 0u);
  EXPECT_TRUE(done.flags & V4L2_BUF_FLAG_MAPPED);
  EXPECT_EQ(::ioctl(fd, VIDIOC_QBUF, &done), 0);
  EXPECT_EQ(emulated_devices::count(VZ_COUNT_REFUSED_REQUEUES), 2);

  ASSERT_EQ(::munmap(mapped, length), 0);
  v4l2_buffer unmapped = buffer(0);
  ASSERT_EQ(::ioctl(fd, VIDIOC_QUERYBUF, &unmapped), 0);
  EXPECT_FALSE(unmapped.flags & V4L2_BUF_FLAG_MAPPED);
  ::close(fd);
}
