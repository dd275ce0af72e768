#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camera/uvc/TQUVCController.h"
#include "platform/usb/simulated/SimulatedUsbSet.h"

// Tests against the simulated USB set, fresh for every test.
class SimulatedUsb : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static std::shared_ptr<platform::usb::simulated::SimulatedUsbDevice> camera();
  // The document camera's controller, its construction requests cleared from the log.
  static std::shared_ptr<TQUVCController> cameraController();
  // The requests the document camera received since the last clear.
  static std::vector<platform::usb::ControlRequest> sent();
};

// The document camera's unique ID as its capture device gives it.
inline const std::string kCameraUniqueId = "0x011000002e5a0b3d";
inline const std::string kWebcamUniqueId = "0x0120000012090001";

// One request as the test expects it on the wire.
struct Wire {
  std::uint8_t bmRequestType;
  std::uint8_t bRequest;
  std::uint16_t wValue;
  std::uint16_t wIndex;
  std::uint16_t wLength;
  std::vector<std::uint8_t> payload;  // bytes sent; empty for a read
};
void expectWire(const platform::usb::ControlRequest& actual, const Wire& expected);
