// The V4L2 camera backend on the emulated UVC camera: discovery, streaming in each format,
// damaged frames, an unplug and a re-plug, a camera that sends nothing.
#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <opencv2/imgproc.hpp>

#include "platform/media/CaptureDevice.h"
#include "platform/media/FourCC.h"
#include "platform/media/alsa/AlsaDiscovery.h"
#include "platform/media/v4l2/V4l2Discovery.h"
#include "EmulatedPage.h"
#include "support/EmulatedDevices.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"

using namespace platform::media;

namespace {

const bool g_underEmulation = emulated_devices::runUnderEmulatedDevices();

// How far a shown picture is from the camera's page.
double differenceFromPage(const PixelBuffer& picture) {
  const cv::Mat bgra(picture.height(), picture.width(), CV_8UC4, const_cast<std::uint8_t*>(picture.baseAddress()),
                     picture.bytesPerRow());
  cv::Mat grey;
  cv::cvtColor(bgra, grey, cv::COLOR_BGRA2GRAY);
  return greyDifferenceFromEmulatedPage(grey);
}

// The samples and failures of one stream, as the device's thread hands them over.
class Stream {
 public:
  explicit Stream(const CaptureDevicePtr& device) : device_(device) {}
  ~Stream() { device_->stopStreaming(); }

  std::optional<CaptureError> start() {
    return device_->startStreaming({[this](std::shared_ptr<SampleBuffer> sample) {
                                      std::lock_guard lock(mutex_);
                                      samples_.push_back(std::move(sample));
                                    },
                                    [this](const CaptureError& error) {
                                      std::lock_guard lock(mutex_);
                                      failure_ = error;
                                    }});
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return samples_.size();
  }
  std::shared_ptr<SampleBuffer> last() const {
    std::lock_guard lock(mutex_);
    return samples_.empty() ? nullptr : samples_.back();
  }
  std::vector<std::shared_ptr<SampleBuffer>> all() const {
    std::lock_guard lock(mutex_);
    return samples_;
  }
  std::optional<CaptureError> failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
  }
  bool waitForSamples(std::size_t n) const { return runEventLoopUntil([&] { return count() >= n; }); }

 private:
  CaptureDevicePtr device_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<SampleBuffer>> samples_;  // by mutex_
  std::optional<CaptureError> failure_;                 // by mutex_
};

CaptureDevicePtr theCamera() {
  const auto cameras = v4l2::discoverCameras();
  return cameras.size() == 1 ? cameras.front() : nullptr;
}

CaptureDeviceFormatPtr formatOf(const CaptureDevicePtr& camera, std::uint32_t subtype, int width, int height) {
  for (const auto& format : camera->formats())
    if (format->mediaSubtype() == subtype && format->width() == width && format->height() == height) return format;
  return nullptr;
}

// A new stream of the camera starts and shows its page.
void expectStreamShowsThePage(const CaptureDevicePtr& camera) {
  Stream stream(camera);
  ASSERT_FALSE(stream.start());
  ASSERT_TRUE(stream.waitForSamples(2));
  EXPECT_LT(differenceFromPage(*stream.last()->imageBuffer()), 8.0);
}

bool selectFormat(const CaptureDevicePtr& camera, const CaptureDeviceFormatPtr& format) {
  if (!format || !camera->lockForConfiguration()) return false;
  const bool set = camera->setActiveFormat(format);
  camera->unlockForConfiguration();
  return set;
}

}  // namespace

TEST(EmulatedCamera, DiscoveryListsTheDocumentCameraOnceWithTheFormatsItsDriverGives) {
  ASSERT_TRUE(g_underEmulation && emulated_devices::loaded());
  const auto cameras = v4l2::discoverCameras();
  // The metadata node uvcvideo makes beside the capture node is no camera.
  ASSERT_EQ(cameras.size(), 1u);
  const auto& camera = cameras.front();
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
  EXPECT_EQ(theCamera(), camera);
}

TEST(EmulatedCamera, EachFormatStreamsTheCamerasLivePicture) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = theCamera();
  ASSERT_TRUE(camera);
  for (const auto& [subtype, width, height] : {std::tuple{kMediaSubtypeMJPEG, 1920, 1080},
                                               std::tuple{kMediaSubtypeYUYV, 960, 540},
                                               std::tuple{kMediaSubtypeMJPEG, 960, 540}}) {
    SCOPED_TRACE(fourCCText(subtype) + " " + std::to_string(width));
    ASSERT_TRUE(selectFormat(camera, formatOf(camera, subtype, width, height)));
    Stream stream(camera);
    ASSERT_FALSE(stream.start());
    const long returned = emulated_devices::count(VZ_COUNT_FRAMES_RETURNED);
    ASSERT_TRUE(stream.waitForSamples(3));
    const auto picture = stream.last()->imageBuffer();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), width);
    EXPECT_EQ(picture->height(), height);
    EXPECT_LT(differenceFromPage(*picture), 8.0);
    // Every buffer the program took went back to the camera.
    EXPECT_GE(emulated_devices::count(VZ_COUNT_FRAMES_RETURNED) - returned, 2);
    camera->stopStreaming();
    EXPECT_EQ(emulated_devices::count(VZ_COUNT_APP_MAPPINGS), 0);
    EXPECT_FALSE(stream.failure());
  }
  // The camera granted fewer buffers than asked and no request was refused as busy.
  EXPECT_EQ(emulated_devices::count(VZ_COUNT_BUSY_REFUSALS), 0);
}

TEST(EmulatedCamera, DamagedFramesAreDroppedCountedAndNeverHandedOn) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = theCamera();
  ASSERT_TRUE(camera);
  ASSERT_TRUE(selectFormat(camera, formatOf(camera, kMediaSubtypeMJPEG, 1920, 1080)));
  emulated_devices::setStepping(true);
  LogCapture log;
  {
    Stream stream(camera);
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
    for (const auto fault : {VZ_FAULT_TRUNCATED, VZ_FAULT_WRONG_SIZE, VZ_FAULT_NOT_JPEG, VZ_FAULT_ERROR_FLAG,
                             VZ_FAULT_SHORT})
      ASSERT_TRUE(send(fault)) << fault;
    ASSERT_TRUE(send(std::nullopt));
    EXPECT_EQ(emulated_devices::count(VZ_COUNT_FAULTS_SENT) - faultsBefore, 5);
    // A frame is handed on after its buffer went back; the stream is stopped once the last
    // whole one is in, so that nothing arrives after the count.
    ASSERT_TRUE(stream.waitForSamples(2));
    camera->stopStreaming();
    // Only the two whole frames were handed on, each the camera's page.
    ASSERT_EQ(stream.count(), 2u);
    for (const auto& sample : stream.all()) EXPECT_LT(differenceFromPage(*sample->imageBuffer()), 8.0);
  }
  emulated_devices::setStepping(false);
  EXPECT_TRUE(log.contains("<* /dev/video0: 5 frames dropped (1 not JPEG, 1 of another size, 3 damaged, 0 short) *>"))
      << ::testing::PrintToString(log.lines());
}

TEST(EmulatedCamera, AnUnplugEndsTheStreamAsDisconnectedAndTheReplugGivesANewNodeThatStreams) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = theCamera();
  ASSERT_TRUE(camera);
  Stream stream(camera);
  ASSERT_FALSE(stream.start());
  ASSERT_TRUE(stream.waitForSamples(2));

  emulated_devices::unplug();
  ASSERT_TRUE(runEventLoopUntil([&] { return stream.failure().has_value(); }));
  EXPECT_EQ(stream.failure()->code, CaptureErrorCode::DeviceWasDisconnected);
  EXPECT_TRUE(v4l2::discoverCameras().empty());
  EXPECT_FALSE(camera->isConnected());

  emulated_devices::replug();
  EXPECT_EQ(emulated_devices::count(VZ_COUNT_CAPTURE_NODE), 2);
  const auto again = theCamera();
  ASSERT_TRUE(again);
  EXPECT_NE(again, camera);
  EXPECT_EQ(again->uniqueID(), camera->uniqueID());
  expectStreamShowsThePage(again);
}

TEST(EmulatedCamera, ACameraThatSendsNothingLetsItsStreamStartAndStopAtOnce) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = theCamera();
  ASSERT_TRUE(camera);
  emulated_devices::setStalled(true);
  {
    Stream stream(camera);
    ASSERT_FALSE(stream.start());
    ASSERT_TRUE(runEventLoopUntil([] { return emulated_devices::count(VZ_COUNT_STREAMS_STARTED) >= 1; }));
    camera->stopStreaming();
    EXPECT_EQ(stream.count(), 0u);
    EXPECT_FALSE(stream.failure());
  }
  emulated_devices::setStalled(false);
  Stream stream(camera);
  ASSERT_FALSE(stream.start());
  EXPECT_TRUE(stream.waitForSamples(1));
}

// A camera that lists YUYV but answers the request with MJPEG would have every frame read as
// YUYV and dropped: the stream must refuse to start instead, and say why.
TEST(EmulatedCamera, AStreamTheDriverGivesInAnotherPixelFormatFailsToStartAndIsLogged) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = theCamera();
  ASSERT_TRUE(camera);
  ASSERT_TRUE(selectFormat(camera, formatOf(camera, kMediaSubtypeYUYV, 960, 540)));
  emulated_devices::setOnlyFormat(V4L2_PIX_FMT_MJPEG);
  LogCapture log;
  {
    Stream stream(camera);
    const auto error = stream.start();
    emulated_devices::setOnlyFormat(0);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, CaptureErrorCode::Unknown);
  }
  EXPECT_EQ(emulated_devices::count(VZ_COUNT_APP_MAPPINGS), 0);
  const auto lines = log.lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find(": asked for YUYV 960x540, the driver gives MJPG 960x540 *>") != std::string::npos;
  })) << ::testing::PrintToString(lines);
  // Asked again once the camera honours it, the same format streams.
  expectStreamShowsThePage(camera);
}

TEST(EmulatedMicrophone, AlsaListsTheCamerasMicrophoneOnItsUsbDeviceAndItCapturesTheTone) {
  ASSERT_TRUE(g_underEmulation);
  const auto camera = theCamera();
  ASSERT_TRUE(camera);
  const auto microphones = alsa::discoverMicrophones();
  ASSERT_EQ(microphones.size(), 1u);
  const auto& microphone = microphones.front();
  // The card alsa-lib lists, named after the USB device it sits on, which is the camera's.
  EXPECT_EQ(microphone->uniqueID(), "alsa:hw:CARD=Glintframe,DEV=0");
  EXPECT_EQ(microphone->localizedName(), "Tarvel Glintframe 830");
  EXPECT_FALSE(microphone->usbDevicePath().empty());
  EXPECT_EQ(microphone->usbDevicePath(), camera->usbDevicePath());

  Stream stream(microphone);
  ASSERT_FALSE(stream.start());
  std::vector<std::int16_t> sound;
  ASSERT_TRUE(runEventLoopUntil([&] {
    sound.clear();
    for (const auto& sample : stream.all())
      sound.insert(sound.end(), sample->audioSamples().begin(), sample->audioSamples().end());
    return sound.size() >= 48000 / 2;
  }));
  EXPECT_EQ(stream.last()->audioFormat().sampleRate, 48000);
  // A 1 kHz tone crosses zero upwards a thousand times a second.
  int rises = 0;
  for (std::size_t i = 1; i < 24000; ++i) rises += sound[i - 1] < 0 && sound[i] >= 0;
  EXPECT_NEAR(rises, 500, 3);
}
