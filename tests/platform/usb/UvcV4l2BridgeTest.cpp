/*
 * Checks the translation of UVC control requests into V4L2 controls, with maps in memory in place
 * of a video device. A mapping is looked up by entity kind and selector, then a request is
 * answered through it: reads put the V4L2 value into the request's bytes, low byte first, and
 * writes do the reverse. The cases cover sign, length, the exposure mode's different numbering,
 * and controls that are read-only or absent.
 */
#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <map>

#include "platform/usb/UvcCodes.h"
#include "platform/usb/linux/UvcV4l2Bridge.h"

using namespace platform::usb;
using namespace platform::usb::linux_usb;

namespace {

// Stands in for a device. A control without an entry in the maps counts as absent, so a test
// decides what exists by what it fills in.
class FakeControls : public V4l2Controls {
 public:
  std::map<std::uint32_t, V4l2ControlRange> ranges;
  std::map<std::uint32_t, std::int32_t> values;

  std::optional<V4l2ControlRange> query(std::uint32_t id) override {
    const auto found = ranges.find(id);
    if (found == ranges.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::int32_t> get(std::uint32_t id) override {
    const auto found = values.find(id);
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  bool set(std::uint32_t id, std::int32_t value) override {
    // at throws for an unknown control, so a test that writes must enter a range first.
    const auto& range = ranges.at(id);
    if (value < range.min || value > range.max) return false;
    values[id] = value;
    return true;
  }
};

// Neither helper fills in the unit or selector, since the tests hand the mapping over directly.
ControlRequest read(std::uint8_t code, std::uint16_t length) {
  ControlRequest request;
  request.bmRequestType = 0xA1;
  request.bRequest = code;
  request.wLength = length;
  request.data.assign(length, 0);
  return request;
}

ControlRequest write(std::vector<std::uint8_t> bytes) {
  ControlRequest request;
  request.bmRequestType = 0x21;
  request.bRequest = uvc::kSetCur;
  request.wLength = static_cast<std::uint16_t>(bytes.size());
  request.data = std::move(bytes);
  return request;
}

}  // namespace

TEST(UvcV4l2Bridge, MapsStandardSelectorsOnly) {
  EXPECT_EQ(v4l2MappingFor(EntityKind::ProcessingUnit, uvc::kPuBrightness)->id, std::uint32_t{V4L2_CID_BRIGHTNESS});
  EXPECT_EQ(v4l2MappingFor(EntityKind::CameraTerminal, uvc::kCtZoomAbsolute)->id, std::uint32_t{V4L2_CID_ZOOM_ABSOLUTE});
  EXPECT_EQ(v4l2MappingFor(EntityKind::ProcessingUnit, uvc::kPuPowerLineFrequency)->uvcLength, 1);
  // These selectors are standard in UVC but have no mapping. Pan and tilt, for one, share a single
  // UVC control, while V4L2 has one control for each.
  EXPECT_FALSE(v4l2MappingFor(EntityKind::CameraTerminal, uvc::kCtScanningMode));
  EXPECT_FALSE(v4l2MappingFor(EntityKind::CameraTerminal, uvc::kCtPanTiltAbsolute));
  // The same selector number means something else in an extension unit, so the entity kind has to
  // match as well.
  EXPECT_FALSE(v4l2MappingFor(EntityKind::ExtensionUnit, uvc::kPuBrightness));
}

TEST(UvcV4l2Bridge, AnswersSignedBrightnessInItsClassLength) {
  FakeControls controls;
  controls.ranges[V4L2_CID_BRIGHTNESS] = {-64, 64, 1, 0, false, false};
  controls.values[V4L2_CID_BRIGHTNESS] = -2;
  const auto mapping = *v4l2MappingFor(EntityKind::ProcessingUnit, uvc::kPuBrightness);

  auto info = read(uvc::kGetInfo, 1);
  ASSERT_TRUE(answerThroughV4l2(info, mapping, controls));
  EXPECT_EQ(info.data, (std::vector<std::uint8_t>{0x03}));

  auto current = read(uvc::kGetCur, 2);
  ASSERT_TRUE(answerThroughV4l2(current, mapping, controls));
  EXPECT_EQ(current.lengthDone, 2u);
  // -2 in 16 bits is 0xFFFE, stored low byte first.
  EXPECT_EQ(current.data, (std::vector<std::uint8_t>{0xFE, 0xFF}));

  auto minimum = read(uvc::kGetMin, 2);
  ASSERT_TRUE(answerThroughV4l2(minimum, mapping, controls));
  EXPECT_EQ(minimum.data, (std::vector<std::uint8_t>{0xC0, 0xFF}));

  // 0xFFFB is -5 as a signed number; read as unsigned it would be 65531 and out of range.
  auto set = write({0xFB, 0xFF});
  ASSERT_TRUE(answerThroughV4l2(set, mapping, controls));
  EXPECT_EQ(controls.values[V4L2_CID_BRIGHTNESS], -5);

  // The bytes make 0x0100, which is 256 and above the maximum of 64.
  auto outOfRange = write({0x00, 0x01});
  EXPECT_FALSE(answerThroughV4l2(outOfRange, mapping, controls));
}

TEST(UvcV4l2Bridge, PowerLineAnswersOneByteToALongerRead) {
  FakeControls controls;
  controls.ranges[V4L2_CID_POWER_LINE_FREQUENCY] = {0, 2, 1, 1, false, false};
  controls.values[V4L2_CID_POWER_LINE_FREQUENCY] = 2;
  const auto mapping = *v4l2MappingFor(EntityKind::ProcessingUnit, uvc::kPuPowerLineFrequency);
  // The caller asks for two bytes, but the mapping's length is one, and that decides how much is
  // answered.
  auto current = read(uvc::kGetCur, 2);
  ASSERT_TRUE(answerThroughV4l2(current, mapping, controls));
  EXPECT_EQ(current.lengthDone, 1u);
  EXPECT_EQ(current.data[0], 2);
}

TEST(UvcV4l2Bridge, ExposureModeTranslatesBetweenBitmapAndMenu) {
  FakeControls controls;
  // UVC gives each exposure mode its own bit, while V4L2 numbers them as menu entries. Manual is
  // bit 0x01 and entry 1; aperture priority is bit 0x08 and entry 3, so copying the number would
  // be wrong.
  controls.ranges[V4L2_CID_EXPOSURE_AUTO] = {0, 3, 1, V4L2_EXPOSURE_APERTURE_PRIORITY, false, false};
  controls.values[V4L2_CID_EXPOSURE_AUTO] = V4L2_EXPOSURE_MANUAL;
  const auto mapping = *v4l2MappingFor(EntityKind::CameraTerminal, uvc::kCtAeMode);

  auto current = read(uvc::kGetCur, 1);
  ASSERT_TRUE(answerThroughV4l2(current, mapping, controls));
  EXPECT_EQ(current.data[0], 0x01);
  auto def = read(uvc::kGetDef, 1);
  ASSERT_TRUE(answerThroughV4l2(def, mapping, controls));
  EXPECT_EQ(def.data[0], 0x08);

  auto set = write({0x08});
  ASSERT_TRUE(answerThroughV4l2(set, mapping, controls));
  EXPECT_EQ(controls.values[V4L2_CID_EXPOSURE_AUTO], V4L2_EXPOSURE_APERTURE_PRIORITY);
  // Two bits are set, which names no single mode.
  auto notAMode = write({0x03});
  EXPECT_FALSE(answerThroughV4l2(notAMode, mapping, controls));
  // A minimum has no meaning for a set of bits, so the request is refused although the menu has a
  // range.
  auto minimum = read(uvc::kGetMin, 1);
  EXPECT_FALSE(answerThroughV4l2(minimum, mapping, controls));
}

TEST(UvcV4l2Bridge, ReadOnlyAndMissingControls) {
  FakeControls controls;
  // The first true marks the control as read-only, which leaves just the read bit in the answer to
  // kGetInfo.
  controls.ranges[V4L2_CID_FOCUS_ABSOLUTE] = {0, 255, 1, 0, true, false};
  controls.values[V4L2_CID_FOCUS_ABSOLUTE] = 10;
  const auto focus = *v4l2MappingFor(EntityKind::CameraTerminal, uvc::kCtFocusAbsolute);
  auto info = read(uvc::kGetInfo, 1);
  ASSERT_TRUE(answerThroughV4l2(info, focus, controls));
  EXPECT_EQ(info.data[0], 0x01);
  // 5 lies within 0 to 255 and the fake would accept it, so the refusal has to come from the
  // read-only mark.
  auto set = write({0x05, 0x00});
  EXPECT_FALSE(answerThroughV4l2(set, focus, controls));

  // The mapping exists, but the fake has no range for zoom, so the query finds nothing and even
  // kGetInfo fails.
  const auto zoom = *v4l2MappingFor(EntityKind::CameraTerminal, uvc::kCtZoomAbsolute);
  auto missing = read(uvc::kGetInfo, 1);
  EXPECT_FALSE(answerThroughV4l2(missing, zoom, controls));
}
