#include <gtest/gtest.h>

#include <atomic>

#include "camera/devices/FindMyDevice.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/media/DeviceBackend.h"
#include "platform/media/FourCC.h"
#include "platform/media/simulated/SimulatedDevices.h"

using namespace platform::media;
using simulated::SimulatedDevice;

namespace {

std::vector<std::string> names(const std::vector<std::shared_ptr<MyVideo>>& cameras) {
  std::vector<std::string> result;
  for (const auto& camera : cameras) result.push_back(camera->strLocalizedName_Video);
  return result;
}

class Detection : public ::testing::Test {
 protected:
  void SetUp() override {
    selectDeviceBackend(DeviceBackend::Simulated);
    simulated::resetSimulatedDevices();
  }
  void TearDown() override { simulated::resetSimulatedDevices(); }
  FindMyDevice devices;
};

}  // namespace

TEST_F(Detection, TheSupportedCameraIsTheOnlyMainCandidateAndTheWebcamAPipCandidate) {
  devices.findDevices(0);
  const auto mainList = devices.arrayVisualizerMain.get();
  EXPECT_EQ(names(mainList), std::vector<std::string>{"1 : Tarvel Glintframe 830"});
  EXPECT_EQ(names(devices.arrayVisualizerPIP.get()), std::vector<std::string>{"1 : Simulated USB Webcam"});
  ASSERT_EQ(mainList.size(), 1u);
  const auto& camera = *mainList[0];
  EXPECT_EQ(camera.nDeviceType, DeviceType_Supported);
  EXPECT_EQ(camera.strEU_Class, "R7M");
  EXPECT_EQ(camera.nDefaultResolutionWidth, 1920);
  EXPECT_EQ(camera.nDefaultResolutionHeight, 1080);
  EXPECT_TRUE(camera.isSupportEU_OneButtonAF);
  EXPECT_FALSE(camera.isSupportPU_Zoom);
  EXPECT_TRUE(camera.isInclude_Audio);
  EXPECT_EQ(camera.lVID, 0x2E5A);
  EXPECT_EQ(camera.strUniqueID, "0x011000002e5a0b3d");
  EXPECT_TRUE(camera.device);

  const auto pip = devices.arrayVisualizerPIP.get().at(0);
  EXPECT_EQ(pip->nDeviceType, DeviceType_Other);
  EXPECT_EQ(pip->strEU_Class, "INVALID");
  EXPECT_EQ(pip->lVID, 0);
  EXPECT_TRUE(devices.hasBuiltInDevice && devices.hasVideo && devices.hasAudio &&
              devices.hasVideo_VisualizerMain && devices.hasVideo_VisualizerPIP);
}

TEST_F(Detection, TheCameraListShowsTheNumberedRecordsOfBothLists) {
  devices.findDevices(0);
  const auto cameras = devices.arrayDetectVideoDevices.get();
  ASSERT_EQ(cameras.size(), 2u);
  EXPECT_EQ(cameras[0], devices.arrayVisualizerMain.get().at(0));
  EXPECT_EQ(cameras[1], devices.arrayVisualizerPIP.get().at(0));
}

TEST_F(Detection, TheMicrophonePairsWithTheCamera) {
  devices.findDevices(0);
  const auto microphones = devices.arrayDetectAudioDevices.get();
  ASSERT_EQ(microphones.size(), 1u);
  EXPECT_EQ(microphones[0]->strLocalizedName, "Tarvel Glintframe 830 Microphone");
  EXPECT_EQ(microphones[0]->nDeviceType, 0);
  EXPECT_EQ(devices.arrayVisualizerMain.get().at(0)->indexOfDetectAudioDevices, 0);
}

TEST_F(Detection, ACameraWithoutUsbDeviceIsNotListed) {
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::CameraWithoutUsbDevice, true);
  devices.findDevices(0);
  EXPECT_EQ(devices.arrayDetectVideoDevices.get().size(), 2u);
  EXPECT_EQ(names(devices.arrayVisualizerPIP.get()), std::vector<std::string>{"1 : Simulated USB Webcam"});
}

TEST_F(Detection, OtherConnectionTypesEmptyTheDetectedListsOnly) {
  devices.findDevices(0);
  devices.findDevices(1);
  EXPECT_EQ(devices.nConnectionType, 1);
  EXPECT_TRUE(devices.arrayDetectVideoDevices.get().empty());
  EXPECT_TRUE(devices.arrayDetectAudioDevices.get().empty());
  EXPECT_EQ(devices.arrayVisualizerMain.get().size(), 1u);
  EXPECT_EQ(devices.arrayVisualizerPIP.get().size(), 1u);
  EXPECT_TRUE(devices.hasVideo && devices.hasVideo_VisualizerMain);
  EXPECT_EQ(devices.arraySupportBuiltInDevices.get().size(), 1u);
}

TEST_F(Detection, AnUnpluggedCameraLeavesTheMainListAndComesBackWithNewRecords) {
  devices.findDevices(0);
  const auto before = devices.arrayVisualizerMain.get().at(0);
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, false);
  devices.findDevices(0);
  EXPECT_TRUE(devices.arrayVisualizerMain.get().empty());
  EXPECT_FALSE(devices.hasVideo_VisualizerMain);
  EXPECT_FALSE(devices.hasBuiltInDevice);
  // The microphone stays but is no longer the own one of a detected camera.
  EXPECT_EQ(devices.arrayDetectAudioDevices.get().at(0)->nDeviceType, 2);
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, true);
  devices.findDevices(0);
  const auto after = devices.arrayVisualizerMain.get().at(0);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->strLocalizedName_Video, before->strLocalizedName_Video);
  EXPECT_EQ(before->strLocalizedName_Video, "1 : Tarvel Glintframe 830");
}

TEST_F(Detection, NoDevicesGiveEmptyListsAndClearFlags) {
  simulated::unplugAllSimulatedDevices();
  devices.findDevices(0);
  EXPECT_TRUE(devices.arrayDetectVideoDevices.get().empty());
  EXPECT_TRUE(devices.arrayVisualizerMain.get().empty());
  EXPECT_TRUE(devices.arrayVisualizerPIP.get().empty());
  EXPECT_FALSE(devices.hasVideo || devices.hasAudio || devices.hasVideo_VisualizerMain ||
               devices.hasVideo_VisualizerPIP || devices.hasBuiltInDevice);
}

TEST_F(Detection, SharedInstanceIsOneObject) {
  EXPECT_EQ(FindMyDevice::sharedInstance(), FindMyDevice::sharedInstance());
}

TEST_F(Detection, FormatsKeepDeviceOrderWithTheirDisplayTexts) {
  const auto camera = simulated::simulatedDevice(SimulatedDevice::DocumentCamera);
  const auto formats = devices.findDeviceFormats(camera);
  ASSERT_EQ(formats.size(), camera->formats().size());
  for (std::size_t i = 0; i < formats.size(); ++i) EXPECT_EQ(formats[i]->format, camera->formats()[i]);
  EXPECT_EQ(formats[0]->strDisplayDescription, "640x360 (MJPG) { 30 fps}");
  EXPECT_EQ(formats[6]->strDisplayDescription, "1920x1080 (MJPG) { 30 fps}");
  EXPECT_EQ(formats[13]->strDisplayDescription, "640x360 (YUYV) { 30 fps}");
  EXPECT_EQ(formats[12]->strDisplayDescription, "4192x3104 (MJPG) { 10 fps}");
  EXPECT_EQ(formats[0]->codeType, kMediaSubtypeMJPEG);
  EXPECT_EQ(formats[0]->minFrameDuration, MediaTime::make(1, 30));
  EXPECT_EQ(formats[0]->maxFrameDuration, MediaTime::make(1, 30));
  EXPECT_EQ(formats[0]->strFormatDescription, camera->formats()[0]->description());
}

TEST(FormatText, BracedPartRunsFromTheFirstOpeningToTheFirstClosingBrace) {
  const std::pair<const char*, const char*> cases[] = {
      {"<f 640x480, { 5-30 fps}>", "{ 5-30 fps}"},
      {"a{b}c{d}", "{b}"},
      {"a{b{c}d}", "{b{c}"},
      {"no braces", ""},
      {"only {open", ""},
      {"close} before {open", ""},
      {"", ""},
  };
  for (const auto& [description, part] : cases) EXPECT_EQ(bracedPart(description), part) << description;
}

TEST(FormatText, DisplayTextShowsTheCodeInReadingOrder) {
  EXPECT_EQ(formatDisplayDescription(1920, 1080, fourCC("2vuy"), "x { 30 fps}"), "1920x1080 (2vuy) { 30 fps}");
  EXPECT_EQ(formatDisplayDescription(640, 480, kMediaSubtypeYUYV, "none"), "640x480 (YUYV) ");
}

TEST_F(Detection, ACameraWhoseMicrophoneIsMissingKeepsIndexZero) {
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::Microphone, false);
  devices.findDevices(0);
  EXPECT_FALSE(devices.hasAudio);
  EXPECT_EQ(devices.arrayVisualizerMain.get().at(0)->indexOfDetectAudioDevices, 0);
}

TEST_F(Detection, AMicrophoneNamedByTheCamerasProductPairsThroughTheSharedUsbDevice) {
  // The laptop's microphone comes first; the camera's own one gives only its product string.
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::Microphone, false);
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::LaptopMicrophone, true);
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::MicrophoneNamedByProduct, true);
  devices.findDevices(0);
  const auto microphones = devices.arrayDetectAudioDevices.get();
  ASSERT_EQ(microphones.size(), 2u);
  EXPECT_EQ(microphones[0]->strLocalizedName, "HDA Intel PCH");
  EXPECT_EQ(microphones[1]->strLocalizedName, "Tarvel Glintframe 830");
  EXPECT_EQ(microphones[0]->nDeviceType, 2);
  EXPECT_EQ(microphones[1]->nDeviceType, 0);
  EXPECT_EQ(devices.arrayVisualizerMain.get().at(0)->indexOfDetectAudioDevices, 1);
}

TEST_F(Detection, ANameMatchWinsOverTheSharedUsbDevice) {
  simulated::unplugAllSimulatedDevices();
  for (const auto device : {SimulatedDevice::DocumentCamera, SimulatedDevice::LaptopMicrophone,
                            SimulatedDevice::Microphone, SimulatedDevice::MicrophoneNamedByProduct})
    simulated::setSimulatedDevicePluggedIn(device, true);
  devices.findDevices(0);
  const auto microphones = devices.arrayDetectAudioDevices.get();
  ASSERT_EQ(microphones.size(), 3u);
  EXPECT_EQ(microphones[1]->strLocalizedName, "Tarvel Glintframe 830 Microphone");
  EXPECT_EQ(devices.arrayVisualizerMain.get().at(0)->indexOfDetectAudioDevices, 1);
}

TEST_F(Detection, AMicrophoneOnAnotherDeviceIsNeverTheCamerasOwn) {
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::Microphone, false);
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::LaptopMicrophone, true);
  devices.findDevices(0);
  ASSERT_EQ(devices.arrayDetectAudioDevices.get().size(), 1u);
  const auto camera = devices.arrayVisualizerMain.get().at(0);
  EXPECT_FALSE(ownMicrophoneIndex(*camera, devices.arrayDetectAudioDevices.get()));
  EXPECT_EQ(camera->indexOfDetectAudioDevices, 0);  // the first listed, as before

  // Neither an empty USB device nor a missing device pairs anything.
  MyVideo unplugged = *camera;
  unplugged.device = nullptr;
  MyAudio laptop = *devices.arrayDetectAudioDevices.get().at(0);
  EXPECT_FALSE(isOwnMicrophoneByUsbDevice(unplugged, laptop));
  MyVideo webcamWithoutUsb = *devices.arrayVisualizerPIP.get().at(0);
  EXPECT_FALSE(isOwnMicrophoneByUsbDevice(webcamWithoutUsb, laptop));
}

TEST_F(Detection, ReadersSeeWholeListsWhileDetectionRepeats) {
  devices.findDevices(0);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  platform::SerialQueue reader("reader");
  reader.async([&] {
    while (!done) {
      const auto mainList = devices.arrayVisualizerMain.get();
      const auto pipList = devices.arrayVisualizerPIP.get();
      if (mainList.size() != 1 || pipList.size() != 1) ++torn;
      for (const auto& camera : mainList)
        if (camera->strLocalizedName_Video != "1 : Tarvel Glintframe 830") ++torn;
    }
  });
  for (int i = 0; i < 50; ++i) devices.findDevices(0);
  done = true;
  reader.sync([] {});
  EXPECT_EQ(torn, 0);
}
