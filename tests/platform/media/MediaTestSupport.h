#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/media/CaptureDevice.h"
#include "platform/media/DeviceBackend.h"
#include "platform/media/simulated/SimulatedDevices.h"

// Every test starts with the standard simulated set.
class SimulatedMediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::media::selectDeviceBackend(platform::media::DeviceBackend::Simulated);
    platform::media::simulated::resetSimulatedDevices();
  }
  void TearDown() override { platform::media::simulated::resetSimulatedDevices(); }
};

// Waits (up to a generous bound, so a broken test fails instead of hanging) until done() holds.
template <class Lockable>
bool waitFor(std::condition_variable& changed, Lockable& lock, const std::function<bool()>& done) {
  return changed.wait_for(lock, std::chrono::seconds(60), done);
}

// Selects the format of the given size and subtype as the device's active one.
inline platform::media::CaptureDeviceFormatPtr useFormat(platform::media::CaptureDevice& device,
                                                         int width, int height, std::uint32_t subtype) {
  for (const auto& format : device.formats())
    if (format->width() == width && format->height() == height && format->mediaSubtype() == subtype) {
      if (!device.lockForConfiguration()) return nullptr;
      const bool set = device.setActiveFormat(format);
      device.unlockForConfiguration();
      return set ? format : nullptr;
    }
  return nullptr;
}
