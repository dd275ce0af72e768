/*
 * Checks how the controller's setters, resets and snapshots turn into SET_CUR requests, and what
 * the controller holds afterwards. Setters work from the ranges, sizes and support flags read at
 * construction, so tests that change the camera's controls or make its reads fail do so before
 * calling cameraController(). Tests of failing writes set the fault after it. Results are checked
 * on up to three sides: the request log, the controller's own value and the firmware's current
 * value.
 */
#include "camera/uvc/SimulatedUsbFixture.h"
#include "platform/usb/UvcCodes.h"
#include "platform/usb/simulated/SimulatedUvcFirmware.h"
#include "support/LogCapture.h"

using namespace platform::usb;
using namespace platform::usb::simulated;

namespace {

constexpr std::uint8_t kCt = kDocumentCameraInputTerminal;
constexpr std::uint8_t kPu = kDocumentCameraProcessingUnit;

// Builds a control whose current value starts at its default. In info, bit 0 allows reading and
// bit 1 writing, so 0x03 is a control that can be read and set.
SimulatedControl control(std::uint8_t size, std::int64_t min, std::int64_t max, std::int64_t def,
                         std::uint8_t info = 0x03) {
  SimulatedControl c;
  c.size = size;
  c.min = min;
  c.max = max;
  c.def = def;
  c.cur = def;
  c.info = info;
  return c;
}

}  // namespace

using ControllerControls = SimulatedUsb;

TEST_F(ControllerControls, WriteSendsActualSizeLittleEndian) {
  const auto controller = cameraController();
  controller->setBright(10);
  controller->setBright(-5);
  const auto log = sent();
  ASSERT_EQ(log.size(), 2u);
  expectWire(log[0], {0x21, 0x01, 0x0200, 0x0300, 2, {0x0A, 0x00}});
  // -5 in two bytes is 0xFFFB, sent low byte first as FB FF.
  expectWire(log[1], {0x21, 0x01, 0x0200, 0x0300, 2, {0xFB, 0xFF}});
  EXPECT_EQ(controller->bright(), -5);
  EXPECT_EQ(camera()->firmware().currentValue(kPu, uvc::kPuBrightness), -5);
}

TEST_F(ControllerControls, WriteAboveMaximumIsClamped) {
  const auto controller = cameraController();
  controller->setZoom(5000);
  ASSERT_EQ(sent().size(), 1u);
  // 5000 is cut to the maximum of 1000, which is 0x03E8 and goes out as E8 03.
  expectWire(sent()[0], {0x21, 0x01, 0x0B00, 0x0100, 2, {0xE8, 0x03}});
  EXPECT_EQ(controller->zoom(), controller->maxZoom());
  controller->setBright(-1000);
  // The lower bound holds as well: -1000 becomes -64, or 0xFFC0, sent as C0 FF.
  expectWire(sent()[1], {0x21, 0x01, 0x0200, 0x0300, 2, {0xC0, 0xFF}});
  EXPECT_EQ(controller->bright(), -64);
}

TEST_F(ControllerControls, PowerLineAnsweredWithOneByteIsWrittenWithOne) {
  const auto controller = cameraController();
  EXPECT_EQ(controller->params.powerLine.actualSize, 1);
  controller->setPowerLine(2);
  // Both wLength and the payload follow actualSize, so the write is one byte long here, where
  // brightness and zoom take two.
  expectWire(sent()[0], {0x21, 0x01, 0x0500, 0x0300, 1, {0x02}});
  EXPECT_EQ(controller->powerLine(), 2);
  EXPECT_EQ(camera()->firmware().currentValue(kPu, uvc::kPuPowerLineFrequency), 2);
}

TEST_F(ControllerControls, CurrentValueOfAllOnesReadsMinusOne) {
  // -1 lies within brightness's range of -64 to 64 but is also what an unread control holds. The
  // actualSize of 2 is what tells a real -1 from a missing answer.
  camera()->firmware().setCurrentValue(kPu, uvc::kPuBrightness, -1);
  const auto controller = cameraController();
  EXPECT_EQ(controller->bright(), -1);
  EXPECT_EQ(controller->params.bright.actualSize, 2);
}

TEST_F(ControllerControls, ReadOnlyControlIsUnsupported) {
  // Info 0x01 allows reading but not writing, and the controller demands both. The minimum stays
  // at -1 although the camera would give 0.
  camera()->firmware().addControl(kPu, uvc::kPuGain, control(2, 0, 100, 0, 0x01));
  const auto controller = cameraController();
  EXPECT_FALSE(controller->gainSupported());
  EXPECT_EQ(controller->gain(), 0);
  EXPECT_EQ(controller->params.gain.min, -1);
}

TEST_F(ControllerControls, FailedDefaultMakesControlUnsupported) {
  // GET_DEF is the last of the five reads, so the current value and size had already arrived. They
  // must be dropped again: a half-read control goes back to -1 throughout.
  camera()->failRequests([](const ControlRequest& r) { return r.bRequest == uvc::kGetDef && r.wValue == 0x0B00; });
  const auto controller = cameraController();
  EXPECT_FALSE(controller->zoomSupported());
  EXPECT_EQ(controller->zoom(), 0);
  EXPECT_EQ(controller->params.zoom.val, -1);
  EXPECT_EQ(controller->params.zoom.actualSize, -1);
  EXPECT_TRUE(controller->focusSupported());
}

TEST_F(ControllerControls, EmptyCurrentAnswerMakesControlUnsupported) {
  // The request itself succeeds but brings no bytes, which counts the same as a failed read.
  camera()->shortenAnswers([](const ControlRequest& r) { return r.bRequest == uvc::kGetCur && r.wValue == 0x0600; }, 0);
  const auto controller = cameraController();
  EXPECT_FALSE(controller->focusSupported());
  EXPECT_TRUE(controller->zoomSupported());
}

TEST_F(ControllerControls, ExposureModeTakesOnlySingleModes) {
  const auto controller = cameraController();
  // Modes are single bits. 3 has two bits set, so 8 is sent in its place, while 1 passes
  // unchanged.
  controller->setAutoExposureMode(3);
  controller->setAutoExposureMode(1);
  const auto log = sent();
  ASSERT_EQ(log.size(), 2u);
  expectWire(log[0], {0x21, 0x01, 0x0200, 0x0100, 1, {0x08}});
  expectWire(log[1], {0x21, 0x01, 0x0200, 0x0100, 1, {0x01}});
  EXPECT_EQ(controller->autoExposureMode(), 1);
}

TEST_F(ControllerControls, InterlacedIsScanningModeZero) {
  // The camera has no scanning mode control of its own, so one is added before the controller
  // reads its controls. The flag is inverted on the wire: interlaced true is sent as 0 and false
  // as 1.
  camera()->firmware().addControl(kCt, uvc::kCtScanningMode, control(1, 0, 1, 1));
  const auto controller = cameraController();
  ASSERT_TRUE(controller->interlacedSupported());
  controller->setInterlaced(true);
  EXPECT_TRUE(controller->interlaced());
  EXPECT_EQ(controller->params.scanningMode.val, 0);
  controller->setInterlaced(false);
  EXPECT_FALSE(controller->interlaced());
  expectWire(sent()[0], {0x21, 0x01, 0x0100, 0x0100, 1, {0x00}});
  expectWire(sent()[1], {0x21, 0x01, 0x0100, 0x0100, 1, {0x01}});
}

TEST_F(ControllerControls, RefusedWriteStillKeepsTheValue) {
  const auto controller = cameraController();
  camera()->failRequests([](const ControlRequest&) { return true; });
  controller->setAutoFocus(false);
  EXPECT_FALSE(controller->autoFocus());
  // The controller and the camera now disagree: the setter keeps false without looking at the
  // request's result, while the firmware still has 1. Refused requests are logged too, so the next
  // write is entry 1.
  EXPECT_EQ(camera()->firmware().currentValue(kCt, uvc::kCtFocusAuto), 1);
  controller->setAutoFocus(true);
  expectWire(sent()[1], {0x21, 0x01, 0x0800, 0x0100, 1, {0x01}});
}

TEST_F(ControllerControls, PanTiltAndRollDoNothing) {
  const auto controller = cameraController();
  controller->setPan(1.5f);
  controller->setTilt(3);
  controller->setRoll(4);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(controller->pan(), 0.0f);
  EXPECT_FALSE(controller->rollSupported());
}

TEST_F(ControllerControls, ResetWritesTheDefault) {
  const auto controller = cameraController();
  controller->setContrast(50);
  controller->resetContrast();
  // Entry 0 is the write of 50; the reset follows with the default 32, which is 0x20.
  expectWire(sent()[1], {0x21, 0x01, 0x0300, 0x0300, 2, {0x20, 0x00}});
  EXPECT_EQ(controller->contrast(), 32);
}

TEST_F(ControllerControls, SnapshotHoldsCurrentValuesAndLoadsThemBack) {
  const auto controller = cameraController();
  controller->setBright(12);
  controller->setAutoFocus(false);
  const platform::PlistDict snapshot = controller->createSnapshot();
  EXPECT_EQ(snapshot.size(), 20u);
  EXPECT_EQ(snapshot.at("bright"), platform::PlistValue(std::int64_t{12}));
  EXPECT_EQ(snapshot.at("autoFocus"), platform::PlistValue(false));
  EXPECT_EQ(snapshot.at("autoExposureMode"), platform::PlistValue(std::int64_t{8}));
  // Gain is unsupported on this camera, yet the snapshot still has an entry for it, with the
  // getter's 0.
  EXPECT_EQ(snapshot.at("gain"), platform::PlistValue(std::int64_t{0}));

  // Move both controls away from the snapshot, so that the checks after loading can only pass if
  // the stored values were written back.
  controller->setBright(-30);
  controller->setAutoFocus(true);
  camera()->clearRequestLog();
  controller->loadSnapshot(&snapshot);
  EXPECT_EQ(controller->bright(), 12);
  EXPECT_FALSE(controller->autoFocus());
  EXPECT_EQ(camera()->firmware().currentValue(kPu, uvc::kPuBrightness), 12);
  // A reset of each supported control first, then the stored values.
  EXPECT_GT(sent().size(), 20u);

  camera()->clearRequestLog();
  // A null snapshot is ignored entirely; not even the resets that precede a normal load are sent.
  controller->loadSnapshot(nullptr);
  EXPECT_TRUE(sent().empty());
}
