/*
 * Checks the text form of a capture format, the frame durations derived from a rate range, and the
 * lock that guards a device's settings. The device tests fetch a simulated camera, lock it, change
 * its format or frame durations, unlock it and read the setting back. A setter reports refusal
 * through its bool result, so each refusal is tested beside a call that succeeds.
 */
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "platform/media/CaptureDeviceFormat.h"
#include "platform/media/FourCC.h"

using namespace platform::media;
using simulated::SimulatedDevice;

TEST(CaptureDeviceFormat, DescriptionCarriesTheFrameRatesInBraces) {
  struct Case {
    std::vector<FrameRateRange> ranges;
    const char* description;
  };
  // A range with equal ends shows one number, so 30 to 30 gives "30 fps" while 5 to 30 gives "5-30
  // fps". The space after the opening brace belongs to the ranges and is absent when there are
  // none.
  const Case cases[] = {
      {{FrameRateRange::fromRates(30, 30)}, "<CaptureDeviceFormat 'vide'/'MJPG' 1920x1080, { 30 fps}>"},
      {{FrameRateRange::fromRates(5, 30)}, "<CaptureDeviceFormat 'vide'/'MJPG' 1920x1080, { 5-30 fps}>"},
      {{FrameRateRange::fromRates(30, 30), FrameRateRange::fromRates(15, 15)},
       "<CaptureDeviceFormat 'vide'/'MJPG' 1920x1080, { 30 fps, 15 fps}>"},
      {{}, "<CaptureDeviceFormat 'vide'/'MJPG' 1920x1080, {}>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CaptureDeviceFormat(1920, 1080, kMediaSubtypeMJPEG, c.ranges).description(), c.description);
}

TEST(CaptureDeviceFormat, RangeDurationsAreTheReciprocalRates) {
  const auto range = FrameRateRange::fromRates(5, 30);
  EXPECT_EQ(range.minFrameDuration, MediaTime::make(1, 30));
  EXPECT_EQ(range.maxFrameDuration, MediaTime::make(1, 5));
}

class CaptureDeviceConfiguration : public SimulatedMediaTest {};

TEST_F(CaptureDeviceConfiguration, SettingsChangeOnlyWhileLocked) {
  auto camera = simulated::simulatedDevice(SimulatedDevice::DocumentCamera);
  // The fourth format has to differ from the active one, or the check after the refused call would
  // prove nothing.
  const auto other = camera->formats().at(3);
  EXPECT_FALSE(camera->setActiveFormat(other));
  EXPECT_NE(camera->activeFormat(), other);

  ASSERT_TRUE(camera->lockForConfiguration());
  EXPECT_TRUE(camera->setActiveFormat(other));
  camera->unlockForConfiguration();
  EXPECT_EQ(camera->activeFormat(), other);
}

TEST_F(CaptureDeviceConfiguration, RefusesFormatsOfOtherDevicesAndDurationsOutsideTheRanges) {
  auto camera = simulated::simulatedDevice(SimulatedDevice::DocumentCamera);
  auto webcam = simulated::simulatedDevice(SimulatedDevice::Webcam);
  // The lock is held here so that a refusal can only come from the argument.
  ASSERT_TRUE(camera->lockForConfiguration());
  EXPECT_FALSE(camera->setActiveFormat(webcam->formats().front()));
  EXPECT_FALSE(camera->setActiveVideoMinFrameDuration(MediaTime::make(1, 60)));
  EXPECT_TRUE(camera->setActiveVideoMinFrameDuration(MediaTime::make(1, 30)));
  // The zero time of a format without ranges restores the default.
  EXPECT_TRUE(camera->setActiveVideoMaxFrameDuration(MediaTime{}));
  camera->unlockForConfiguration();
  EXPECT_EQ(camera->activeVideoMinFrameDuration(), MediaTime::make(1, 30));
}

TEST_F(CaptureDeviceConfiguration, AnUnpluggedDeviceCannotBeLocked) {
  auto camera = simulated::simulatedDevice(SimulatedDevice::DocumentCamera);
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, false);
  EXPECT_FALSE(camera->isConnected());
  EXPECT_FALSE(camera->lockForConfiguration());
}
