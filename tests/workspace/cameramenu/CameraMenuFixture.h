#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "camera/devices/FindMyDevice.h"
#include "camera/devices/MyVideo.h"
#include "camera/uvc/TQUVCController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/usb/simulated/SimulatedUsbSet.h"

// The camera menus against the simulated device set, with the shared state of the main camera
// cleared before and after every test.
class CameraMenu : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the simulated document camera the main camera, recorded as a camera of the class
  // with the given feature flags, with a fresh controller of its own.
  struct Features {
    bool oneButtonFocus = false, lamp = false, freeze = false, rotate = false, zoom = false;
  };
  std::shared_ptr<MyVideo> useMainCamera(const std::string& euClass, Features features);
  // Detects the simulated devices and makes the first candidate the main camera, as the device
  // search does, adding a second candidate on the same capture device.
  void useDetectedCameras();

  static platform::usb::simulated::SimulatedUvcFirmware& firmware();
  static std::vector<platform::usb::ControlRequest> sentToCamera();
  static void clearSentToCamera();

  // How often each notification of interest was posted since the test began.
  int posted(const std::string& name) const;

 private:
  platform::ObserverSet observers_;
  std::map<std::string, int> posts_;
};

// Runs pending events: the buttons act on a later turn of the event loop.
void settle();
