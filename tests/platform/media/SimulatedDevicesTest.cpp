#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>

#include "MediaTestSupport.h"
#include "platform/foundation/Thread.h"
#include "platform/media/CaptureDeviceDiscovery.h"
#include "platform/media/FourCC.h"
#include "platform/media/simulated/SyntheticPicture.h"
#include "platform/usb/UvcCodes.h"
#include "platform/usb/simulated/SimulatedDescriptors.h"
#include "platform/usb/simulated/SimulatedUsbSet.h"

using namespace platform::media;
using simulated::SimulatedDevice;

namespace {

std::vector<std::string> names(const std::vector<CaptureDevicePtr>& devices) {
  std::vector<std::string> result;
  for (const auto& device : devices) result.push_back(device->localizedName());
  return result;
}

std::vector<CaptureDevicePtr> externalCameras() {
  return CaptureDeviceDiscoverySession({CaptureDeviceType::ExternalUnknown}, MediaType::Video).devices();
}

std::vector<CaptureDevicePtr> microphones() {
  return CaptureDeviceDiscoverySession({CaptureDeviceType::BuiltInMicrophone}, MediaType::Audio).devices();
}

// The freeze command as the program sends it to the document camera: SET_CUR [0x0A, 0, value, 0]
// to its extension unit, through its video-control interface.
bool sendFreeze(std::uint8_t value) {
  namespace usb = platform::usb;
  auto opened = usb::simulated::documentCamera()->open();
  if (!opened.value) return false;
  auto control = opened.value->videoControlInterface();
  if (!control.value) return false;
  usb::ControlRequest request;
  request.bmRequestType = 0x21;
  request.bRequest = usb::uvc::kSetCur;
  request.wValue = 0x0500;
  request.wIndex = static_cast<std::uint16_t>(usb::simulated::kDocumentCameraExtensionUnit << 8 |
                                              control.value->interfaceNumber());
  request.wLength = 4;
  request.data = {0x0A, 0x00, value, 0x00};
  return control.value->sendControlRequest(request);
}

bool samePicture(const PixelBuffer& a, const PixelBuffer& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.row(y), b.row(y), static_cast<std::size_t>(a.width()) * 4) != 0) return false;
  return true;
}

// The pictures of one stream, as the camera's thread hands them over.
class Pictures {
 public:
  explicit Pictures(const CaptureDevicePtr& camera) : camera_(camera) {
    started_ = !camera_->startStreaming({[this](std::shared_ptr<SampleBuffer> sample) {
                                           std::lock_guard lock(mutex_);
                                           samples_.push_back(std::move(sample));
                                           changed_.notify_all();
                                         },
                                         [](const CaptureError&) {}});
  }
  ~Pictures() { camera_->stopStreaming(); }
  bool started() const { return started_; }
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return samples_.size();
  }
  // Waits for the picture of that index (counted from the stream's first).
  std::shared_ptr<SampleBuffer> at(std::size_t index) {
    std::unique_lock lock(mutex_);
    if (!waitFor(changed_, lock, [&] { return samples_.size() > index; })) return nullptr;
    return samples_[index];
  }

 private:
  CaptureDevicePtr camera_;
  bool started_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<SampleBuffer>> samples_;  // by mutex_
};

}  // namespace

class SimulatedDevices : public SimulatedMediaTest {};

TEST_F(SimulatedDevices, TheStandardSetIsTheDocumentCameraTheWebcamAndTheMicrophone) {
  EXPECT_EQ(names(externalCameras()),
            (std::vector<std::string>{"Tarvel Glintframe 830", "Simulated USB Webcam"}));
  EXPECT_TRUE(CaptureDeviceDiscoverySession({CaptureDeviceType::BuiltInWideAngleCamera}, MediaType::Video)
                  .devices()
                  .empty());
  EXPECT_EQ(names(microphones()), (std::vector<std::string>{"Tarvel Glintframe 830 Microphone"}));
}

TEST_F(SimulatedDevices, TheDocumentCameraIsNamedAsItsUsbDevice) {
  const auto camera = externalCameras().at(0);
  EXPECT_EQ(camera->uniqueID(), "0x011000002e5a0b3d");
  EXPECT_EQ(camera->modelID(), "UVC Camera VendorID_11866 ProductID_2877");
  EXPECT_EQ(camera->deviceType(), CaptureDeviceType::ExternalUnknown);
  const auto microphone = microphones().at(0);
  EXPECT_EQ(microphone->modelID(), "Tarvel Glintframe 830 Microphone:2E5A:0B3D");
}

TEST_F(SimulatedDevices, TheDocumentCameraOffersThirteenSizesInMjpegThenYuyv) {
  const auto& formats = externalCameras().at(0)->formats();
  ASSERT_EQ(formats.size(), 26u);
  EXPECT_EQ(formats.front()->width(), 640);
  EXPECT_EQ(formats.front()->height(), 360);
  EXPECT_EQ(formats.front()->mediaSubtype(), kMediaSubtypeMJPEG);
  EXPECT_EQ(formats[12]->width(), 4192);
  EXPECT_EQ(formats[12]->height(), 3104);
  EXPECT_EQ(formats[13]->mediaSubtype(), kMediaSubtypeYUYV);
  EXPECT_EQ(formats[6]->videoSupportedFrameRateRanges().at(0).maxFrameRate, 30);
  EXPECT_LT(formats[12]->videoSupportedFrameRateRanges().at(0).maxFrameRate, 30);
}

TEST_F(SimulatedDevices, UnpluggingRemovesADeviceAndPluggingInMakesANewOne) {
  const auto before = externalCameras().at(0);
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, false);
  EXPECT_EQ(names(externalCameras()), (std::vector<std::string>{"Simulated USB Webcam"}));
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, true);
  const auto after = externalCameras().at(0);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->uniqueID(), before->uniqueID());
  EXPECT_FALSE(before->isConnected());
}

TEST_F(SimulatedDevices, NoDevicesLeavesEveryDiscoveryEmpty) {
  simulated::unplugAllSimulatedDevices();
  EXPECT_TRUE(externalCameras().empty());
  EXPECT_TRUE(microphones().empty());
}

TEST_F(SimulatedDevices, TheCameraWithoutUsbDeviceSitsOnAPortOfItsOwn) {
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::CameraWithoutUsbDevice, true);
  const auto cameras = externalCameras();
  ASSERT_EQ(cameras.size(), 3u);
  EXPECT_EQ(cameras[2]->uniqueID().substr(0, 10), "0x01300000");
}

// The end's bounded wait counts every thread the program started, so that none runs while the
// process tears down: a device's producer runs until its stream stops, and the wait cannot end
// before.
TEST_F(SimulatedDevices, EachDevicesProducerIsCountedByTheEndsBoundedWait) {
  std::vector<CaptureDevicePtr> devices = externalCameras();
  for (const auto& microphone : microphones()) devices.push_back(microphone);
  ASSERT_EQ(devices.size(), 3u);
  // Nothing started before runs any more.
  ASSERT_TRUE(platform::Thread::joinAllWithin(std::chrono::seconds(60)));
  for (const auto& device : devices) {
    ASSERT_FALSE(device->startStreaming({[](std::shared_ptr<SampleBuffer>) {}, [](const CaptureError&) {}}));
    EXPECT_FALSE(platform::Thread::joinAllWithin(std::chrono::seconds(0))) << device->localizedName();
    device->stopStreaming();
    EXPECT_TRUE(platform::Thread::joinAllWithin(std::chrono::seconds(60))) << device->localizedName();
  }
}

// The document camera's freeze reaches its firmware as a vendor command; from then on the camera
// goes on sending at its pace the picture it froze on, until the freeze is let go.
TEST_F(SimulatedDevices, TheDocumentCameraSendsThePictureItFrozeOnUntilItsFreezeIsLetGo) {
  platform::usb::simulated::resetSimulatedUsbSet();
  const auto camera = externalCameras().at(0);
  ASSERT_TRUE(useFormat(*camera, 640, 360, kMediaSubtypeMJPEG));
  Pictures pictures(camera);
  ASSERT_TRUE(pictures.started());
  ASSERT_TRUE(pictures.at(2));

  ASSERT_TRUE(sendFreeze(1));
  // A picture made while the command went may still come; every later one is that picture.
  const std::size_t frozenAt = pictures.count();
  const auto frozen = pictures.at(frozenAt);
  ASSERT_TRUE(frozen);
  for (std::size_t i = frozenAt + 1; i <= frozenAt + 5; ++i) {
    const auto picture = pictures.at(i);
    ASSERT_TRUE(picture) << i;
    EXPECT_TRUE(samePicture(*picture->imageBuffer(), *frozen->imageBuffer())) << "picture " << i;
    EXPECT_GT(picture->presentationTimeStamp().value, pictures.at(i - 1)->presentationTimeStamp().value);
  }

  ASSERT_TRUE(sendFreeze(0));
  const std::size_t letGoAt = pictures.count();
  for (std::size_t i = letGoAt + 1; i <= letGoAt + 3; ++i) {
    const auto picture = pictures.at(i);
    ASSERT_TRUE(picture) << i;
    EXPECT_FALSE(samePicture(*picture->imageBuffer(), *pictures.at(i - 1)->imageBuffer())) << "picture " << i;
  }
  platform::usb::simulated::resetSimulatedUsbSet();
}

TEST(SyntheticPicture, OnlyTheMovingPartsChangeBetweenFrames) {
  using simulated::SyntheticPicture;
  const SyntheticPicture picture(SyntheticPicture::Scene::DocumentPage, 640, 360);
  auto first = PixelBuffer::create(640, 360, kPixelFormatBGRA);
  auto second = PixelBuffer::create(640, 360, kPixelFormatBGRA);
  picture.render(*first, 0.0, 0);
  picture.render(*second, 1.0, 30);
  int changedRows = 0;
  for (int y = 0; y < 360; ++y)
    if (std::memcmp(first->row(y), second->row(y), 640 * 4) != 0) ++changedRows;
  EXPECT_GT(changedRows, 0);
  EXPECT_LT(changedRows, 360);
  // Every pixel is opaque.
  for (int y = 0; y < 360; y += 17)
    for (int x = 0; x < 640; x += 13) EXPECT_EQ(first->row(y)[x * 4 + 3], 255);
}

// A pool buffer coming back to the camera holds an older frame; drawing the new one over it must
// give the very picture a fresh drawing gives, at every step of a run of frames.
TEST(SyntheticPicture, AFrameDrawnOverAnEarlierOneEqualsAFreshDrawing) {
  using simulated::SyntheticPicture;
  for (const auto scene : {SyntheticPicture::Scene::DocumentPage, SyntheticPicture::Scene::ColourBars}) {
    const SyntheticPicture picture(scene, 640, 360);
    auto reused = PixelBuffer::create(640, 360, kPixelFormatBGRA);
    auto fresh = PixelBuffer::create(640, 360, kPixelFormatBGRA);
    std::vector<cv::Rect> moving = picture.render(*reused, 0.0, 0);
    // Steps far enough apart that the pointer and the bar leave their earlier places.
    for (const double seconds : {0.4, 1.7, 1.75, 3.9, 6.0}) {
      const auto frame = static_cast<std::int64_t>(seconds * 30);
      // The clock shows wall time: draw both within one second of it.
      std::time_t before = 0;
      do {
        before = std::time(nullptr);
        moving = picture.renderOver(*reused, moving, seconds, frame);
        picture.render(*fresh, seconds, frame);
      } while (std::time(nullptr) != before);
      for (int y = 0; y < 360; ++y)
        ASSERT_EQ(std::memcmp(reused->row(y), fresh->row(y), 640 * 4), 0) << "row " << y << " at " << seconds << " s";
    }
  }
}
