// The camera's controls through uvcvideo's interfaces (V4L2 controls and UVCIOC_CTRL_QUERY), on
// the emulated camera: each setting reaches its firmware as the control request it expects.
#include <gtest/gtest.h>

#include <optional>

#include "camera/uvc/TQUVCController.h"
#include "platform/media/DeviceBackend.h"
#include "platform/usb/UvcCodes.h"
#include "platform/usb/simulated/SimulatedDescriptors.h"
#include "platform/usb/simulated/SimulatedUsbDevice.h"
#include "support/EmulatedDevices.h"

using namespace platform::usb;
using namespace platform::usb::simulated;

namespace {

const bool g_underEmulation = emulated_devices::runUnderEmulatedDevices();

// The last SET_CUR the camera received for the entity's selector.
std::optional<ControlRequest> lastSet(std::uint8_t entity, std::uint8_t selector) {
  std::optional<ControlRequest> found;
  for (const auto& request : emulated_devices::usbDevice().requestLog())
    if (request.bRequest == uvc::kSetCur && request.wIndex == (entity << 8) && request.wValue == (selector << 8))
      found = request;
  return found;
}

std::shared_ptr<TQUVCController> controller() {
  platform::media::selectDeviceBackend(platform::media::DeviceBackend::System);
  return TQUVCController::initWithDeviceIDString("0x011000002e5a0b3d");
}

}  // namespace

TEST(EmulatedCameraControls, StandardControlsReachTheFirmwareWithTheirRangesAndBytes) {
  ASSERT_TRUE(g_underEmulation);
  const auto uvcController = controller();
  ASSERT_TRUE(uvcController);
  ASSERT_TRUE(uvcController->interface);
  EXPECT_EQ(uvcController->extensionUnitID, kDocumentCameraExtensionUnit);
  ASSERT_TRUE(uvcController->brightSupported() && uvcController->zoomSupported() && uvcController->focusSupported());
  // The ranges the firmware gives, as the driver passed them on.
  EXPECT_EQ(uvcController->minBright(), -64);
  EXPECT_EQ(uvcController->maxBright(), 64);
  EXPECT_EQ(uvcController->minZoom(), 100);
  EXPECT_EQ(uvcController->maxZoom(), 1000);
  EXPECT_EQ(uvcController->maxFocus(), 1023);

  struct Case {
    const char* name;
    std::uint8_t entity, selector;
    std::int64_t value;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"brightness", kDocumentCameraProcessingUnit, uvc::kPuBrightness, -20, {0xEC, 0xFF}},
      {"zoom", kDocumentCameraInputTerminal, uvc::kCtZoomAbsolute, 400, {0x90, 0x01}},
      {"auto focus off", kDocumentCameraInputTerminal, uvc::kCtFocusAuto, 0, {0x00}},
      {"focus", kDocumentCameraInputTerminal, uvc::kCtFocusAbsolute, 300, {0x2C, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.selector == uvc::kPuBrightness) uvcController->setBright(c.value);
    if (c.selector == uvc::kCtZoomAbsolute) uvcController->setZoom(c.value);
    if (c.selector == uvc::kCtFocusAuto) uvcController->setAutoFocus(c.value != 0);
    if (c.selector == uvc::kCtFocusAbsolute) uvcController->setFocus(c.value);
    EXPECT_EQ(emulated_devices::usbDevice().firmware().currentValue(c.entity, c.selector), c.value);
    const auto request = lastSet(c.entity, c.selector);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->bmRequestType, 0x21);
    EXPECT_EQ(request->data, c.bytes);
  }
  // Read back through the driver.
  EXPECT_EQ(uvcController->bright(), -20);
  EXPECT_EQ(uvcController->zoom(), 400);
}

TEST(EmulatedCameraControls, VendorCommandsGoThroughTheExtensionUnitByteForByte) {
  ASSERT_TRUE(g_underEmulation);
  const auto uvcController = controller();
  ASSERT_TRUE(uvcController);
  struct Command {
    std::uint8_t code;
    std::int32_t value;
    std::int32_t (TQUVCController::*write)(std::int32_t);
    std::int32_t (TQUVCController::*read)();
  };
  const Command commands[] = {
      {0x09, 2, &TQUVCController::set_R7N_LampControl, &TQUVCController::get_R7N_LampControl},
      {0x0E, 1, &TQUVCController::set_R7N_OneButtonAF, &TQUVCController::get_R7N_OneButtonAF},
      {0x0A, 1, &TQUVCController::set_R7N_FreezeControl, &TQUVCController::get_R7N_FreezeControl},
      {0x1A, 5, &TQUVCController::set_R7N_Rotate, &TQUVCController::get_R7N_Rotate},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.code);
    emulated_devices::usbDevice().clearRequestLog();
    EXPECT_EQ((uvcController.get()->*c.write)(c.value), c.value);
    EXPECT_EQ((uvcController.get()->*c.read)(), c.value);
    EXPECT_EQ(emulated_devices::usbDevice().firmware().vendorValue(c.code), c.value);
    const auto log = emulated_devices::usbDevice().requestLog();
    ASSERT_EQ(log.size(), 3u);
    const std::vector<std::uint8_t> write{c.code, 0x00, static_cast<std::uint8_t>(c.value), 0x00};
    const std::vector<std::uint8_t> select{0x00, 0x00, c.code, 0x00};
    EXPECT_EQ(log[0].bRequest, uvc::kSetCur);
    EXPECT_EQ(log[0].wValue, 0x0500);
    EXPECT_EQ(log[0].wIndex, 0x0400);
    EXPECT_EQ(log[0].data, write);
    EXPECT_EQ(log[1].data, select);
    EXPECT_EQ(log[2].bRequest, uvc::kGetCur);
  }
}
