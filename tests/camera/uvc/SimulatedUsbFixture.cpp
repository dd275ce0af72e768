/*
 * Runs each test on a freshly reset simulated USB set, with the simulated device backend selected
 * until TearDown selects the system one again. Tests drive a controller, then compare the camera's
 * request log with the expected wire fields.
 */
#include "camera/uvc/SimulatedUsbFixture.h"

#include "platform/media/DeviceBackend.h"

using namespace platform::usb;

void SimulatedUsb::SetUp() {
  simulated::resetSimulatedUsbSet();
  platform::media::selectDeviceBackend(platform::media::DeviceBackend::Simulated);
}

void SimulatedUsb::TearDown() { platform::media::selectDeviceBackend(platform::media::DeviceBackend::System); }

std::shared_ptr<simulated::SimulatedUsbDevice> SimulatedUsb::camera() { return simulated::documentCamera(); }

std::shared_ptr<TQUVCController> SimulatedUsb::cameraController() {
  auto controller = TQUVCController::initWithDeviceIDString(kCameraUniqueId);
  // Construction already sends requests, so without this clear sent()[0] would not be the test's
  // own first request.
  camera()->clearRequestLog();
  return controller;
}

std::vector<ControlRequest> SimulatedUsb::sent() { return camera()->requestLog(); }

void expectWire(const ControlRequest& actual, const Wire& expected) {
  EXPECT_EQ(actual.bmRequestType, expected.bmRequestType);
  EXPECT_EQ(actual.bRequest, expected.bRequest);
  EXPECT_EQ(actual.wValue, expected.wValue);
  EXPECT_EQ(actual.wIndex, expected.wIndex);
  EXPECT_EQ(actual.wLength, expected.wLength);
  EXPECT_EQ(actual.data, expected.payload);
}
