/*
 * Checks what initWithDeviceIDString builds from a unique ID: the entity IDs, the control
 * interface and the values read from the camera, or nothing at all. A device that cannot be found
 * or opened gives an empty pointer, while missing descriptors or a missing interface still give a
 * controller with defaults. Faults are set on the simulated devices before the call, because the
 * device search and the control reads both run inside it. LogCapture then shows which failures are
 * reported and in what exact text.
 */
#include "camera/uvc/SimulatedUsbFixture.h"
#include "platform/usb/UvcCodes.h"
#include "platform/usb/simulated/SimulatedDeviceIds.h"
#include "support/LogCapture.h"

using namespace platform::usb;
using namespace platform::usb::simulated;

namespace {

const std::string kNoInterface = "CameraControl Error: No interface to send request";
// The location is the upper 32 bits of the unique ID: 0x011000002e5a0b3d gives 0x01100000, which
// the message shows as decimal 17825792 and then as hex without the leading zero.
const std::string kNoCamera = "\t\tERR: couldn't create CameraController with locationID 17825792, 1100000";

}  // namespace

using ControllerConstruction = SimulatedUsb;

TEST_F(ControllerConstruction, DocumentCameraGivesItsEntitiesAndReadsItsControls) {
  LogCapture log;
  const auto controller = TQUVCController::initWithDeviceIDString(kCameraUniqueId);
  ASSERT_TRUE(controller);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(controller->deviceLocationID, platform::simulated::kDocumentCameraLocationId);
  EXPECT_EQ(controller->inputTerminalID, 1);
  EXPECT_EQ(controller->processingUnitID, 3);
  EXPECT_EQ(controller->extensionUnitID, 4);
  EXPECT_EQ(controller->interfaceNumber, 0);
  ASSERT_TRUE(controller->interface);

  EXPECT_TRUE(controller->brightSupported());
  EXPECT_EQ(controller->minBright(), -64);
  EXPECT_EQ(controller->maxBright(), 64);
  EXPECT_EQ(controller->bright(), 0);
  EXPECT_EQ(controller->zoom(), 100);
  EXPECT_EQ(controller->maxZoom(), 1000);
  EXPECT_TRUE(controller->autoFocusSupported());
  EXPECT_TRUE(controller->autoFocus());
  EXPECT_EQ(controller->powerLine(), 1);
  EXPECT_EQ(controller->params.powerLine.actualSize, 1);
  EXPECT_EQ(controller->autoExposureMode(), 8);
  EXPECT_FALSE(controller->gainSupported());
  EXPECT_FALSE(controller->interlacedSupported());
  EXPECT_FALSE(controller->panSupported());
  EXPECT_FALSE(controller->tiltSupported());
}

TEST_F(ControllerConstruction, ReadsEachControlWithTheTableEncoding) {
  const auto controller = TQUVCController::initWithDeviceIDString(kCameraUniqueId);
  ASSERT_TRUE(controller);
  const auto log = sent();
  // Brightness: processing unit 3 on interface 0, selector 2, two bytes, min/max/default asked.
  std::vector<ControlRequest> bright;
  // The high byte of wValue is the control selector and the high byte of wIndex the entity, with
  // the interface number in the low byte. Both must match, since different entities reuse the same
  // selector numbers.
  for (const auto& r : log)
    if (r.wValue == 0x0200 && r.wIndex == 0x0300) bright.push_back(r);
  ASSERT_EQ(bright.size(), 5u);
  // The order is GET_INFO, GET_CUR, GET_MIN, GET_MAX, GET_DEF. GET_INFO is one byte whatever the
  // control's size; the other four ask for the control's two bytes.
  expectWire(bright[0], {0xA1, 0x86, 0x0200, 0x0300, 1, {}});
  expectWire(bright[1], {0xA1, 0x81, 0x0200, 0x0300, 2, {}});
  expectWire(bright[2], {0xA1, 0x82, 0x0200, 0x0300, 2, {}});
  expectWire(bright[3], {0xA1, 0x83, 0x0200, 0x0300, 2, {}});
  expectWire(bright[4], {0xA1, 0x87, 0x0200, 0x0300, 2, {}});

  // Pan/tilt (8 bytes) is refused after GET_INFO: nothing else is asked of it.
  std::size_t panTilt = 0;
  // Each comparison adds 0 or 1, so the sum counts the requests for selector 0x0D on input
  // terminal 1.
  for (const auto& r : log) panTilt += r.wValue == 0x0D00 && r.wIndex == 0x0100;
  EXPECT_EQ(panTilt, 1u);
  // Every request is a class request to the interface, at most five per control.
  EXPECT_LE(log.size(), 120u);
  for (const auto& r : log) EXPECT_EQ(r.bmRequestType, 0xA1);
}

TEST_F(ControllerConstruction, UnreadableOrZeroLocationGivesNothingSilently) {
  LogCapture log;
  // Besides a zero upper half, these cover an ID with too few digits, one without a prefix, one
  // without hex digits and one with a capital X in its prefix. All are turned down before the
  // device search, so not even the "couldn't create" line appears.
  for (const std::string id : {"", "0x000000002e5a0b3d", "0x01100000", "2e5a0b3d", "0xzz", "0X011000002e5a0b3d"})
    EXPECT_FALSE(TQUVCController::initWithDeviceIDString(id)) << id;
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(sent().empty());
}

TEST_F(ControllerConstruction, NoDeviceAtTheLocationLogsAndGivesNothing) {
  LogCapture log;
  // This ID is well formed and its location, 0x0F000000, is not zero, so the search runs and its
  // failure is logged.
  EXPECT_FALSE(TQUVCController::initWithDeviceIDString("0x0f00000012345678"));
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"\t\tERR: couldn't create CameraController with locationID 251658240, F000000"});
}

TEST_F(ControllerConstruction, DevicePlugInFailureSkipsOnlyThatDevice) {
  auto broken = makeWebcam(0x02100000);
  broken->failDeviceAccess(AccessStep::PlugIn, static_cast<std::int32_t>(0xE00002BE));
  // Position 0 puts the broken device ahead of the camera, so the search meets it first, logs the
  // failure and still goes on to the camera.
  insertSimulatedDevice(0, broken);
  LogCapture log;
  EXPECT_TRUE(TQUVCController::initWithDeviceIDString(kCameraUniqueId));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"CameraControl Error: IOCreatePlugInInterfaceForService returned 0xe00002be."});
}

TEST_F(ControllerConstruction, DeviceQueryFailureBeforeTheCameraEndsTheSearch) {
  auto broken = makeWebcam(0x02100000);
  // Unlike a plug-in failure, a failed query stops the search, so the camera behind this device is
  // never reached and the general error follows. This message prints the status as signed decimal;
  // -536870212 is 0xE00002BC as 32 bits.
  broken->failDeviceAccess(AccessStep::Query, -536870212);
  insertSimulatedDevice(0, broken);
  LogCapture log;
  EXPECT_FALSE(TQUVCController::initWithDeviceIDString(kCameraUniqueId));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"CameraControl Error: QueryInterface returned -536870212.\n", kNoCamera}));
}

TEST_F(ControllerConstruction, MissingTreeLevelsKeepDefaultIds) {
  // Without the video control level no entity ID can be read, so the controller stays at 1 for the
  // input terminal, 2 for the processing unit and -1 for the extension unit.
  camera()->setTreeFault(TreeFault::NoVideoControl);
  auto controller = TQUVCController::initWithDeviceIDString(kCameraUniqueId);
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->inputTerminalID, 1);
  EXPECT_EQ(controller->processingUnitID, 2);
  EXPECT_EQ(controller->extensionUnitID, -1);
  // Unit 2 is no unit of this camera: its processing-unit controls read as unsupported.
  EXPECT_FALSE(controller->brightSupported());
  // Zoom belongs to the input terminal, whose default ID 1 is also this camera's real one, so it
  // still works.
  EXPECT_TRUE(controller->zoomSupported());

  camera()->setTreeFault(TreeFault::NoExtensionUnit);
  controller = TQUVCController::initWithDeviceIDString(kCameraUniqueId);
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->processingUnitID, 3);
  EXPECT_EQ(controller->extensionUnitID, -1);
}

TEST_F(ControllerConstruction, WebcamHasNoExtensionUnit) {
  const auto controller = TQUVCController::initWithDeviceIDString(kWebcamUniqueId);
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->inputTerminalID, 1);
  EXPECT_EQ(controller->processingUnitID, 2);
  EXPECT_EQ(controller->extensionUnitID, -1);
  EXPECT_TRUE(controller->gainSupported());
  EXPECT_FALSE(controller->zoomSupported());
}

// One way in which getting the control interface fails after the device itself was found, with the
// status reported and the messages it causes.
struct InterfaceFailure {
  AccessStep step;
  std::int32_t status;
  std::vector<std::string> lines;  // logged before the controls are read
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// InterfaceFailure; without it a failing case would be shown as raw bytes.
void PrintTo(const InterfaceFailure& failure, std::ostream* out) {
  *out << "step " << static_cast<int>(failure.step) << " status " << failure.status;
}

class ControllerWithoutInterface : public SimulatedUsb, public testing::WithParamInterface<InterfaceFailure> {};

TEST_P(ControllerWithoutInterface, ReadsEveryControlAsUnsupported) {
  camera()->failInterfaceAccess(GetParam().step, GetParam().status);
  LogCapture log;
  const auto controller = TQUVCController::initWithDeviceIDString(kCameraUniqueId);
  ASSERT_TRUE(controller);
  EXPECT_FALSE(controller->interface);
  EXPECT_EQ(controller->interfaceNumber, 0);

  std::vector<std::string> expected = GetParam().lines;
  // One message per control: the first request fails and the control's other four are not tried.
  expected.insert(expected.end(), 24, kNoInterface);
  EXPECT_EQ(log.lines(), expected);
  for (UVCParam* param : controller->params.all()) {
    EXPECT_FALSE(param->supported);
    EXPECT_EQ(param->val, -1);
    EXPECT_EQ(param->min, -1);
    EXPECT_EQ(param->max, -1);
    EXPECT_EQ(param->def, -1);
    EXPECT_EQ(param->actualSize, -1);
  }
  // These getters hide an unsupported control behind 0, although the field holds -1. The two
  // unguarded ones below pass the -1 straight on, so callers can see either value.
  EXPECT_EQ(controller->bright(), 0);
  EXPECT_EQ(controller->minBright(), 0);
  EXPECT_EQ(controller->minExposureTime(), -1);  // unguarded minimum
  EXPECT_EQ(controller->maxWhiteBalance(), -1);

  // Later writes send nothing and log nothing.
  const std::size_t before = log.lines().size();
  controller->setBright(5);
  controller->setAutoFocus(false);
  controller->resetParamsToDefaults();
  EXPECT_EQ(log.lines().size(), before);
  EXPECT_TRUE(sent().empty());
  // A setter on an unsupported control does not store the value either, so 5 leaves no trace.
  EXPECT_EQ(controller->params.bright.val, -1);
}

// The expected texts must match to the character: the plug-in message ends in a line break, the
// query message does not, and its apostrophe is the curly one. The casts are there because these
// status codes exceed the largest positive 32-bit signed number.
INSTANTIATE_TEST_SUITE_P(
    TQUVCController, ControllerWithoutInterface,
    testing::Values(
        InterfaceFailure{AccessStep::NotFound, 0, {}},
        InterfaceFailure{AccessStep::PlugIn, static_cast<std::int32_t>(0xE00002C7),
                         {"CameraControl Error: Unable to create a plug-in (e00002c7)\n"}},
        InterfaceFailure{AccessStep::Query, static_cast<std::int32_t>(0x80000003),
                         {"CameraControl Error: Couldn\u2019t create a control interface for the interface (80000003)"}}));
