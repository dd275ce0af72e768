#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/alsa/AlsaCaptureList.h"
#include "platform/media/v4l2/SysfsUsbDevice.h"

using namespace platform::media;
using namespace platform::media::alsa;

namespace {

// A laptop with its own sound card, the document camera on a hub port and a USB headset.
const std::string kMachine = std::string(VZ_TEST_DATA) + "/media/machine";

// Its sound cards as alsa-lib lists them: the built-in card with two capture devices (and a
// playback-only one not listed), the camera's and the headset's.
const std::vector<AlsaCard> kCards = {
    {0, "PCH", "HDA-Intel", "HDA Intel PCH", {0, 6}},
    {1, "G830", "USB-Audio", "Tarvel Glintframe 830", {0}},
    {2, "Headset", "USB-Audio", "USB Headset", {0}},
};

std::string usbDevice(const std::string& relative) {
  return std::filesystem::canonical(kMachine + "/sys/devices/pci0000:00/0000:00:14.0/usb3/" + relative).string();
}

}  // namespace

TEST(AlsaCaptureList, AUsbMicrophoneIsNamedByItsAudioInterfaceElseByItsProduct) {
  const auto endpoints = captureEndpoints(kCards, kMachine + "/sys/class/sound");
  struct Expected {
    const char* uniqueID;
    const char* pcmName;
    const char* name;
    const char* modelID;
    std::string usbDevicePath;
  };
  const Expected expected[] = {
      // The built-in card keeps the card's name, one number per capture device.
      {"alsa:hw:CARD=PCH,DEV=0", "plughw:CARD=PCH,DEV=0", "HDA Intel PCH (1)", "HDA-Intel", ""},
      {"alsa:hw:CARD=PCH,DEV=6", "plughw:CARD=PCH,DEV=6", "HDA Intel PCH (2)", "HDA-Intel", ""},
      // The camera's audio interface has no string of its own: the product string names it.
      {"alsa:hw:CARD=G830,DEV=0", "plughw:CARD=G830,DEV=0", "Tarvel Glintframe 830",
       "Tarvel Glintframe 830:2E5A:0B3D", usbDevice("3-2/3-2.4")},
      {"alsa:hw:CARD=Headset,DEV=0", "plughw:CARD=Headset,DEV=0", "Studio Headset Audio",
       "Studio Headset Audio:1209:0003", usbDevice("3-1")},
  };
  ASSERT_EQ(endpoints.size(), std::size(expected));
  for (std::size_t i = 0; i < endpoints.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(endpoints[i].uniqueID, expected[i].uniqueID);
    EXPECT_EQ(endpoints[i].pcmName, expected[i].pcmName);
    EXPECT_EQ(endpoints[i].name, expected[i].name);
    EXPECT_EQ(endpoints[i].modelID, expected[i].modelID);
    EXPECT_EQ(endpoints[i].usbDevicePath, expected[i].usbDevicePath);
  }
}

TEST(AlsaCaptureList, TheCameraAndItsMicrophoneShareOneUsbDevice) {
  const auto camera = sysfsUsbDevice(kMachine + "/sys/class/video4linux/video0");
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->portPath, "2.4");
  EXPECT_EQ(camera->productName, "Tarvel Glintframe 830");
  EXPECT_EQ(camera->interfaceName, "Tarvel Glintframe 830 Video");  // the video interface's, not audio's
  const auto microphone = sysfsUsbDevice(kMachine + "/sys/class/sound/card1");
  ASSERT_TRUE(microphone);
  EXPECT_EQ(microphone->devicePath, camera->devicePath);
  EXPECT_EQ(microphone->interfaceName, "");
  const auto headset = sysfsUsbDevice(kMachine + "/sys/class/sound/card2");
  ASSERT_TRUE(headset);
  EXPECT_NE(headset->devicePath, camera->devicePath);
  EXPECT_EQ(usbAudioFunctionName(*headset), "Studio Headset Audio");
  EXPECT_EQ(usbAudioFunctionName(*microphone), "Tarvel Glintframe 830");
  EXPECT_FALSE(sysfsUsbDevice(kMachine + "/sys/class/sound/card0"));
}

TEST(AlsaCaptureList, AMachineWithoutSoundHasNoMicrophones) {
  EXPECT_TRUE(captureEndpoints({}, kMachine + "/sys/class/sound").empty());
  // A card without capture devices gives no microphone.
  EXPECT_TRUE(captureEndpoints({{3, "HDMI", "HDA-Intel", "HDA NVidia", {}}}, kMachine + "/sys/class/sound").empty());
  // A card listed without a sysfs entry is named by its card name.
  const auto endpoints = captureEndpoints(kCards, kMachine + "/sys/class/missing");
  ASSERT_EQ(endpoints.size(), 4u);
  EXPECT_EQ(endpoints[2].name, "Tarvel Glintframe 830");
  EXPECT_EQ(endpoints[2].modelID, "USB-Audio");
  EXPECT_EQ(endpoints[3].name, "USB Headset");
}
