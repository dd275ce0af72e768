// The camera's controls through uvcvideo's interfaces (V4L2 controls and UVCIOC_CTRL_QUERY), on
// the emulated camera: each setting reaches its firmware as the control request it expects, and
// the freeze holds the pictures it sends.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "EmulatedStream.h"
#include "camera/uvc/TQUVCController.h"
#include "platform/media/FourCC.h"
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

namespace {

// A class request to one of the camera's standard controls, as the controller sends it.
ControlRequest controlRequest(std::uint8_t query, std::uint8_t entity, std::uint8_t selector, std::uint16_t length,
                              std::int64_t value = 0) {
  ControlRequest request;
  request.bmRequestType = query == uvc::kSetCur ? 0x21 : 0xA1;
  request.bRequest = query;
  request.wValue = static_cast<std::uint16_t>(selector << 8);
  request.wIndex = static_cast<std::uint16_t>(entity << 8);
  request.wLength = length;
  for (std::uint16_t i = 0; i < length; ++i)
    request.data.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
  return request;
}

}  // namespace

// What the driver refuses is a failed request: a camera that stalls a request or is not ready,
// and a manual value while the control's automatic mode is on (refused by uvcvideo itself, or by
// the camera through older drivers). The camera keeps its value.
TEST(EmulatedCameraControls, RequestsTheDriverRefusesFailAndLeaveTheCameraAsItWas) {
  ASSERT_TRUE(g_underEmulation);
  const auto uvcController = controller();
  ASSERT_TRUE(uvcController && uvcController->interface);
  auto& firmware = emulated_devices::usbDevice().firmware();
  const std::uint8_t pu = kDocumentCameraProcessingUnit, ct = kDocumentCameraInputTerminal;
  struct Case {
    const char* name;
    std::function<void()> fault;
    std::uint8_t query, entity, selector;
    std::uint16_t length;
    std::int64_t value;
  };
  const Case cases[] = {
      {"brightness, request stalled", [] { emulated_devices::failControls(EIO, 1); }, uvc::kSetCur, pu,
       uvc::kPuBrightness, 2, 20},
      {"brightness, camera not ready", [] { emulated_devices::failControls(EBUSY, 1); }, uvc::kSetCur, pu,
       uvc::kPuBrightness, 2, 20},
      {"brightness read, request stalled", [] { emulated_devices::failControls(EIO, 1); }, uvc::kGetCur, pu,
       uvc::kPuBrightness, 2, 0},
      {"focus while auto focus is on", [] {}, uvc::kSetCur, ct, uvc::kCtFocusAbsolute, 2, 300},
      {"focus while auto focus is on, older driver", [] { emulated_devices::setAutoModeRefusal(EINVAL); },
       uvc::kSetCur, ct, uvc::kCtFocusAbsolute, 2, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = firmware.currentValue(c.entity, c.selector);
    c.fault();
    auto request = controlRequest(c.query, c.entity, c.selector, c.length, c.value);
    EXPECT_FALSE(uvcController->interface->sendControlRequest(request));
    EXPECT_EQ(request.lengthDone, 0u);
    EXPECT_EQ(firmware.currentValue(c.entity, c.selector), before);
  }
  // The same requests go through once the camera is ready and in manual focus.
  auto brightness = controlRequest(uvc::kSetCur, pu, uvc::kPuBrightness, 2, 20);
  EXPECT_TRUE(uvcController->interface->sendControlRequest(brightness));
  auto manual = controlRequest(uvc::kSetCur, ct, uvc::kCtFocusAuto, 1, 0);
  ASSERT_TRUE(uvcController->interface->sendControlRequest(manual));
  auto focus = controlRequest(uvc::kSetCur, ct, uvc::kCtFocusAbsolute, 2, 300);
  EXPECT_TRUE(uvcController->interface->sendControlRequest(focus));
  EXPECT_EQ(firmware.currentValue(pu, uvc::kPuBrightness), 20);
  EXPECT_EQ(firmware.currentValue(ct, uvc::kCtFocusAbsolute), 300);
}

// A vendor command whose extension-unit query the driver fails has failed: the controller says
// so instead of the value it meant to set, and the camera keeps its own.
TEST(EmulatedCameraControls, AFailedExtensionUnitQueryFailsTheVendorCommand) {
  ASSERT_TRUE(g_underEmulation);
  const auto uvcController = controller();
  ASSERT_TRUE(uvcController);
  auto& firmware = emulated_devices::usbDevice().firmware();
  const std::int32_t lamp = firmware.vendorValue(0x09).value_or(-1);
  for (const int error : {EIO, EPIPE, EBUSY}) {
    SCOPED_TRACE(error);
    emulated_devices::failExtensionUnit(error, 1);
    EXPECT_EQ(uvcController->set_R7N_LampControl(lamp == 2 ? 3 : 2), -1);
    EXPECT_EQ(firmware.vendorValue(0x09), lamp);
    emulated_devices::failExtensionUnit(error, 1);
    EXPECT_EQ(uvcController->get_R7N_LampControl(), -1);
    EXPECT_EQ(uvcController->get_R7N_LampControl(), lamp);
  }
  EXPECT_EQ(uvcController->set_R7N_LampControl(2), 2);
  EXPECT_EQ(firmware.vendorValue(0x09), 2);
}

namespace {

bool samePicture(const platform::media::PixelBuffer& a, const platform::media::PixelBuffer& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.row(y), b.row(y), static_cast<std::size_t>(a.width()) * 4) != 0) return false;
  return true;
}

}  // namespace

// Frozen through its extension unit, the camera goes on sending, each time the frame it froze on,
// until the freeze is let go; frame by frame, so that no frame made before the command is taken
// for one made after it.
TEST(EmulatedCameraControls, TheFreezeHoldsThePictureTheCameraSendsUntilItIsLetGo) {
  ASSERT_TRUE(g_underEmulation);
  const auto uvcController = controller();
  ASSERT_TRUE(uvcController);
  const auto camera = documentCamera();
  ASSERT_TRUE(camera);
  ASSERT_TRUE(selectFormat(camera, formatOf(camera, platform::media::kMediaSubtypeMJPEG, 960, 540)));
  emulated_devices::setStepping(true);
  EmulatedStream stream(camera);
  ASSERT_FALSE(stream.start());
  const auto sendOne = [&] {
    const std::size_t before = stream.count();
    emulated_devices::step(1);
    return stream.waitForSamples(before + 1) ? stream.last()->imageBuffer() : nullptr;
  };
  const auto live = sendOne();
  ASSERT_TRUE(live);

  ASSERT_EQ(uvcController->set_R7N_FreezeControl(1), 1);
  for (int i = 0; i < 3; ++i) {
    const auto picture = sendOne();
    ASSERT_TRUE(picture) << i;
    EXPECT_TRUE(samePicture(*picture, *live)) << "picture " << i << " after the freeze";
  }

  ASSERT_EQ(uvcController->set_R7N_FreezeControl(0), 0);
  auto previous = live;
  for (int i = 0; i < 3; ++i) {
    const auto picture = sendOne();
    ASSERT_TRUE(picture) << i;
    EXPECT_FALSE(samePicture(*picture, *previous)) << "picture " << i << " after the freeze was let go";
    previous = picture;
  }
  camera->stopStreaming();
  emulated_devices::setStepping(false);
}
