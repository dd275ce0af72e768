/*
 * Drives the simulated USB cameras through the interfaces a real device would have: list the
 * devices, open one, take its video control interface and send control requests. The requests
 * reach a simulated firmware that answers, refuses or changes its state, and the tests compare the
 * replies with that state. Faults can be set on a camera to make trees, requests or access steps
 * go wrong. Since the cameras are shared between tests, the fixture resets them before each one.
 */
#include <gtest/gtest.h>

#include "platform/media/DeviceBackend.h"
#include "platform/usb/UvcCodes.h"
#include "platform/usb/simulated/SimulatedDeviceIds.h"
#include "platform/usb/simulated/SimulatedUsbSet.h"

using namespace platform::usb;
using namespace platform::usb::simulated;

namespace {

// Gives null when the device does not open. The opened device is let go on return, so the tests go
// on with the interface alone.
std::unique_ptr<UsbInterface> controlInterface(const std::shared_ptr<SimulatedUsbDevice>& device) {
  auto opened = device->open();
  if (!opened.value) return nullptr;
  return std::move(opened.value->videoControlInterface().value);
}

// In value the high byte is the control selector; in index it is the unit or terminal and the low
// byte is the interface. For a read, data is a zeroed buffer whose size says how many bytes are
// wanted.
ControlRequest request(std::uint8_t type, std::uint8_t code, std::uint16_t value, std::uint16_t index,
                       std::vector<std::uint8_t> data) {
  ControlRequest r;
  r.bmRequestType = type;
  r.bRequest = code;
  r.wValue = value;
  r.wIndex = index;
  // The length is taken before the data is moved away, as a moved-from vector no longer tells its
  // size.
  r.wLength = static_cast<std::uint16_t>(data.size());
  r.data = std::move(data);
  return r;
}

// Searches depth first, the node itself before its children, and matches part of a name. The
// result points into the tree passed in, so with a temporary tree it may be compared with null but
// not kept.
const ProbeNode* find(const ProbeNode& node, const std::string& part) {
  if (node.nodeName.find(part) != std::string::npos) return &node;
  for (const ProbeNode& child : node.children)
    if (const ProbeNode* found = find(child, part)) return found;
  return nullptr;
}

class SimulatedCamera : public testing::Test {
 protected:
  void SetUp() override { resetSimulatedUsbSet(); }
  // The backend choice is global, so it is set back for the tests that follow.
  void TearDown() override { platform::media::selectDeviceBackend(platform::media::DeviceBackend::System); }
};

}  // namespace

TEST_F(SimulatedCamera, SelectedBackendListsTheSimulatedSet) {
  platform::media::selectDeviceBackend(platform::media::DeviceBackend::Simulated);
  const UsbDeviceList devices = usbDevices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0]->locationId(), platform::simulated::kDocumentCameraLocationId);
  EXPECT_EQ(devices[1]->locationId(), platform::simulated::kWebcamLocationId);
}

TEST_F(SimulatedCamera, TreeCarriesTheCameraEntitiesUnlessPruned) {
  const auto camera = documentCamera();
  ProbeNode tree = camera->descriptorTree();
  ASSERT_NE(find(tree, "Interface #0 - Video/Control"), nullptr);
  // The ID is expected in the unit's second child, so a change in the order of fields breaks this
  // line.
  EXPECT_EQ(*find(tree, "VDC (Control) Processing Unit")->children[1].valueFor("Unit ID:"), "3");
  EXPECT_EQ(*find(tree, "VDC (Control) Extension Unit")->children[1].valueFor("Unit ID:"), "4");
  EXPECT_EQ(find(webcam()->descriptorTree(), "Extension Unit"), nullptr);

  camera->setTreeFault(TreeFault::NoExtensionUnit);
  // A tree is a copy made at the time of the call, so it has to be fetched again to show the
  // fault.
  tree = camera->descriptorTree();
  EXPECT_EQ(find(tree, "Extension Unit"), nullptr);
  EXPECT_NE(find(tree, "Processing Unit"), nullptr);
  camera->setTreeFault(TreeFault::NoVideoControl);
  EXPECT_EQ(find(camera->descriptorTree(), "Video/Control"), nullptr);
}

TEST_F(SimulatedCamera, StandardControlsAnswerAndStallAsAUvcCamera) {
  auto control = controlInterface(documentCamera());
  ASSERT_TRUE(control);
  EXPECT_EQ(control->interfaceNumber(), 0);

  // 0xA1 is a class request that reads from an interface, and 0x21 is one that writes. 0x0200 is
  // selector 2, brightness, and 0x0300 is unit 3 on interface 0.
  auto info = request(0xA1, uvc::kGetInfo, 0x0200, 0x0300, {0});
  ASSERT_TRUE(control->sendControlRequest(info));
  // Bit 0 says the control can be read, bit 1 that it can be set.
  EXPECT_EQ(info.data[0], 0x03);

  auto minimum = request(0xA1, uvc::kGetMin, 0x0200, 0x0300, {0, 0});
  ASSERT_TRUE(control->sendControlRequest(minimum));
  EXPECT_EQ(minimum.data, (std::vector<std::uint8_t>{0xC0, 0xFF}));  // -64

  auto set = request(0x21, uvc::kSetCur, 0x0200, 0x0300, {0x05, 0x00});
  EXPECT_TRUE(control->sendControlRequest(set));
  EXPECT_EQ(documentCamera()->firmware().currentValue(3, uvc::kPuBrightness), 5);

  // 0x41 is 65, out of range though the length is right. The next three each change one other
  // thing: the length, the selector and the unit.
  auto tooBright = request(0x21, uvc::kSetCur, 0x0200, 0x0300, {0x41, 0x00});
  EXPECT_FALSE(control->sendControlRequest(tooBright));
  auto wrongLength = request(0x21, uvc::kSetCur, 0x0200, 0x0300, {0x01});
  EXPECT_FALSE(control->sendControlRequest(wrongLength));
  auto noGain = request(0xA1, uvc::kGetInfo, 0x0400, 0x0300, {0});
  EXPECT_FALSE(control->sendControlRequest(noGain));
  auto wrongUnit = request(0xA1, uvc::kGetInfo, 0x0200, 0x0200, {0});
  EXPECT_FALSE(control->sendControlRequest(wrongUnit));

  auto powerLine = request(0xA1, uvc::kGetCur, 0x0500, 0x0300, {0, 0});
  ASSERT_TRUE(control->sendControlRequest(powerLine));
  // This control is one byte long, so a two-byte read succeeds and reports that a single byte was
  // filled.
  EXPECT_EQ(powerLine.lengthDone, 1u);
}

TEST_F(SimulatedCamera, VendorUnitKeepsItsStateBetweenRequests) {
  auto control = controlInterface(documentCamera());
  auto write = request(0x21, uvc::kSetCur, 0x0500, 0x0400, {0x1A, 0x00, 0x03, 0x00});
  ASSERT_TRUE(control->sendControlRequest(write));
  // The vendor control works in two steps. The first write put 3 into 0x1A; this one has 0 in its
  // first word and names 0x1A in its second, which picks what the next read returns.
  auto select = request(0x21, uvc::kSetCur, 0x0500, 0x0400, {0x00, 0x00, 0x1A, 0x00});
  ASSERT_TRUE(control->sendControlRequest(select));
  auto answer = request(0xA1, uvc::kGetCur, 0x0500, 0x0400, {0, 0, 0, 0});
  ASSERT_TRUE(control->sendControlRequest(answer));
  EXPECT_EQ(answer.data, (std::vector<std::uint8_t>{0x00, 0x00, 0x03, 0x00}));

  auto badRotation = request(0x21, uvc::kSetCur, 0x0500, 0x0400, {0x1A, 0x00, 0x06, 0x00});
  EXPECT_FALSE(control->sendControlRequest(badRotation));
  auto unknown = request(0x21, uvc::kSetCur, 0x0500, 0x0400, {0x00, 0x00, 0x55, 0x00});
  EXPECT_FALSE(control->sendControlRequest(unknown));
  // The refused writes must leave the stored 3 as it was.
  EXPECT_EQ(documentCamera()->firmware().vendorValue(0x1A), 3);
}

TEST_F(SimulatedCamera, FaultsFailShortenAndRecord) {
  const auto camera = documentCamera();
  auto control = controlInterface(camera);
  camera->failRequests([](const ControlRequest& r) { return r.bRequest == uvc::kGetDef; });
  camera->shortenAnswers([](const ControlRequest& r) { return r.bRequest == uvc::kGetCur; }, 1);

  auto def = request(0xA1, uvc::kGetDef, 0x0200, 0x0300, {0, 0});
  EXPECT_FALSE(control->sendControlRequest(def));
  auto current = request(0xA1, uvc::kGetCur, 0x0B00, 0x0100, {0, 0});
  ASSERT_TRUE(control->sendControlRequest(current));
  EXPECT_EQ(current.lengthDone, 1u);
  // The shortening shows in lengthDone; the buffer itself keeps its two bytes.
  EXPECT_EQ(current.data, (std::vector<std::uint8_t>{100, 0}));

  const auto log = camera->requestLog();
  // The refused request is logged too, so the shortened read is entry 1. The log keeps no data for
  // a read.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].wValue, 0x0B00);
  EXPECT_TRUE(log[1].data.empty());

  camera->clearFaults();
  camera->failDeviceAccess(AccessStep::Query, -5);
  const auto opened = camera->open();
  EXPECT_EQ(opened.failedStep, AccessStep::Query);
  EXPECT_EQ(opened.status, -5);

  camera->clearFaults();
  camera->failInterfaceAccess(AccessStep::PlugIn, 7);
  // Here opening works and the fault appears one step later, when the interface is taken.
  const auto access = camera->open().value->videoControlInterface();
  EXPECT_FALSE(access.value);
  EXPECT_EQ(access.failedStep, AccessStep::PlugIn);
}

// A long session on the simulated camera sends thousands of requests a minute: the log keeps the
// latest only, so that the program's memory does not grow with the session.
TEST_F(SimulatedCamera, TheRequestLogKeepsTheLatestRequests) {
  const auto camera = documentCamera();
  auto control = controlInterface(camera);
  camera->clearRequestLog();
  const std::size_t sent = SimulatedUsbDevice::kLoggedRequests + 10;
  // Each request tells its place by its wValue; the camera refuses most, and logs them all.
  for (std::size_t i = 0; i < sent; ++i) {
    // The cast keeps 16 bits, so the numbers stay distinct as long as no more than 65536 requests
    // are sent.
    auto numbered = request(0xA1, uvc::kGetCur, static_cast<std::uint16_t>(i), 0x0100, {0, 0});
    control->sendControlRequest(numbered);
  }
  const auto log = camera->requestLog();
  ASSERT_EQ(log.size(), SimulatedUsbDevice::kLoggedRequests);
  // Ten more than the log holds were sent, so numbers 0 to 9 have dropped out.
  EXPECT_EQ(log.front().wValue, 10);
  EXPECT_EQ(log.back().wValue, sent - 1);
}
