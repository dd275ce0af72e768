/*
 * Checks the vendor commands, which travel as four-byte messages to one control of the extension
 * unit instead of having a selector each. A write is a single SET_CUR carrying the command and its
 * value. A read takes two steps, a SET_CUR that names the command and a GET_CUR that fetches the
 * answer, so the order matters and a failure of the first ends the read. Results come back as
 * signed numbers, with -1 for failure. An older command set with a different address is covered as
 * well.
 */
#include "camera/uvc/SimulatedUsbFixture.h"
#include "platform/usb/UvcCodes.h"
#include "support/LogCapture.h"

using namespace platform::usb;
using namespace platform::usb::simulated;

// One command with a value to write and the pair of controller methods that set and get it, so
// that a single test body serves every command.
struct VendorCommand {
  const char* name;
  std::uint8_t command;
  std::int32_t value;
  std::int32_t (TQUVCController::*write)(std::int32_t);
  std::int32_t (TQUVCController::*read)();
};

void PrintTo(const VendorCommand& c, std::ostream* out) { *out << c.name; }

class VendorCommands : public SimulatedUsb, public testing::WithParamInterface<VendorCommand> {};

TEST_P(VendorCommands, WriteThenReadBackThroughTheExtensionUnit) {
  const VendorCommand& c = GetParam();
  const auto controller = cameraController();
  // std::shared_ptr has no ->* operator, hence get(). The inner parentheses are needed because a
  // call binds tighter than ->*.
  EXPECT_EQ((controller.get()->*c.write)(c.value), c.value);
  EXPECT_EQ((controller.get()->*c.read)(), c.value);
  const auto log = sent();
  ASSERT_EQ(log.size(), 3u);
  const auto value = static_cast<std::uint8_t>(c.value);
  // A write puts the command in byte 0 and the value in byte 2. The read's SET_CUR below has 0 in
  // byte 0 and the command in byte 2, so the lamp's read sends 00 00 09 00.
  expectWire(log[0], {0x21, 0x01, 0x0500, 0x0400, 4, {c.command, 0x00, value, 0x00}});
  expectWire(log[1], {0x21, 0x01, 0x0500, 0x0400, 4, {0x00, 0x00, c.command, 0x00}});
  expectWire(log[2], {0xA1, 0x81, 0x0500, 0x0400, 4, {}});
  EXPECT_EQ(camera()->firmware().vendorValue(c.command), value);
}

// The lambda names each case after its command. GoogleTest needs these names to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    TQUVCController, VendorCommands,
    testing::Values(
        VendorCommand{"Lamp", 0x09, 2, &TQUVCController::set_R7N_LampControl, &TQUVCController::get_R7N_LampControl},
        VendorCommand{"OneButtonAF", 0x0E, 1, &TQUVCController::set_R7N_OneButtonAF,
                      &TQUVCController::get_R7N_OneButtonAF},
        VendorCommand{"Freeze", 0x0A, 1, &TQUVCController::set_R7N_FreezeControl,
                      &TQUVCController::get_R7N_FreezeControl},
        VendorCommand{"Rotate", 0x1A, 5, &TQUVCController::set_R7N_Rotate, &TQUVCController::get_R7N_Rotate}),
    [](const testing::TestParamInfo<VendorCommand>& info) { return std::string(info.param.name); });

using VendorExchange = SimulatedUsb;

TEST_F(VendorExchange, PowerLineReadReportsTheCamerasSetting) {
  const auto controller = cameraController();
  controller->setPowerLine(2);
  EXPECT_EQ(controller->get_R7N_PowerLineFrequency(), 2);
  // Entry 0 is setPowerLine's write to the processing unit. The vendor read starts at entry 1 and
  // finds the same setting through the extension unit.
  expectWire(sent()[1], {0x21, 0x01, 0x0500, 0x0400, 4, {0x00, 0x00, 0x0D, 0x00}});
}

TEST_F(VendorExchange, AnswerByteIsASignedByte) {
  camera()->firmware().setVendorValue(0x1A, 0xFF);
  camera()->firmware().addVendorCommand(0x30, 0xFF);
  const auto controller = cameraController();
  // The byte 0xFF is read as -1, the same number a failed request gives, so the result alone
  // cannot tell the two apart.
  EXPECT_EQ(controller->get_R7N_Rotate(), -1);
  // 200 is 0xC8, which as a signed byte is 200 - 256 = -56. The wire still carries C8, in entry 2
  // because the read before it took two requests.
  EXPECT_EQ(controller->vendorWriteCommand(0x30, 200), -56);
  expectWire(sent()[2], {0x21, 0x01, 0x0500, 0x0400, 4, {0x30, 0x00, 0xC8, 0x00}});
}

TEST_F(VendorExchange, FailedRequestsGiveMinusOne) {
  const auto controller = cameraController();
  EXPECT_EQ(controller->set_R7N_LampControl(9), -1);  // beyond the lamp's levels: the camera stalls

  // The stalled lamp write is in the log as well and would spoil the count below.
  camera()->clearRequestLog();
  camera()->failRequests([](const ControlRequest& r) { return r.bRequest == uvc::kSetCur; });
  EXPECT_EQ(controller->get_R7N_LampControl(), -1);
  EXPECT_EQ(sent().size(), 1u);  // no GET_CUR after a failed SET_CUR

  camera()->failRequests([](const ControlRequest& r) { return r.bRequest == uvc::kGetCur; });
  EXPECT_EQ(controller->get_R7N_Rotate(), -1);
}

TEST_F(VendorExchange, MissingExtensionUnitAddressesEntityFF) {
  camera()->setTreeFault(TreeFault::NoExtensionUnit);
  const auto controller = cameraController();
  ASSERT_EQ(controller->extensionUnitID, -1);
  // The ID -1 cut to one byte is 0xFF, which makes wIndex 0xFF00. The requests are still sent and
  // the camera refuses them; the read stops at its SET_CUR, so two calls leave two entries.
  EXPECT_EQ(controller->set_R7N_LampControl(0), -1);
  EXPECT_EQ(controller->get_R7N_Rotate(), -1);
  const auto log = sent();
  ASSERT_EQ(log.size(), 2u);
  expectWire(log[0], {0x21, 0x01, 0x0500, 0xFF00, 4, {0x09, 0x00, 0x00, 0x00}});
  expectWire(log[1], {0x21, 0x01, 0x0500, 0xFF00, 4, {0x00, 0x00, 0x1A, 0x00}});
}

TEST_F(VendorExchange, FirmwareVersionQueriesFourParts) {
  const auto controller = cameraController();
  EXPECT_EQ(controller->get_R7N_FirmwareVersion(), "");
  const auto log = sent();
  ASSERT_EQ(log.size(), 8u);
  // Each part is its own SET_CUR and GET_CUR pair, asked from command 0x07 down to 0x04. Here the
  // command sits in byte 0, unlike in the other reads.
  const std::uint8_t commands[] = {0x07, 0x06, 0x05, 0x04};
  for (int i = 0; i < 4; ++i) {
    expectWire(log[2 * i], {0x21, 0x01, 0x0500, 0x0400, 4, {commands[i], 0x00, 0x00, 0x00}});
    expectWire(log[2 * i + 1], {0xA1, 0x81, 0x0500, 0x0400, 4, {}});
  }

  camera()->clearRequestLog();
  camera()->failRequests([](const ControlRequest& r) { return r.bRequest == uvc::kGetCur; });
  EXPECT_EQ(controller->get_R7N_FirmwareVersion(), "ERROR: _sendControlRequest");
  // The first part's failed GET_CUR ends the query, so the other three parts are not asked for.
  EXPECT_EQ(sent().size(), 2u);
}

TEST_F(VendorExchange, OlderCommandSet) {
  const auto controller = cameraController();
  LogCapture log;
  // The result is the value byte sent, 0xAA or 170, taken as signed: 170 - 256 = -86. These
  // requests go to entity 3 with wValue 0x0005, not to the extension unit with 0x0500.
  EXPECT_EQ(controller->set_R7M_OneButtonAF(), -86);
  EXPECT_EQ(controller->get_R7M_FirmwareVersion(), "R7M");
  EXPECT_EQ(log.lines(), std::vector<std::string>{"<* Get R7M FW:80 0 0 0 *>"});
  expectWire(sent()[0], {0x21, 0x01, 0x0005, 0x0300, 4, {0x04, 0x00, 0xAA, 0x00}});
  expectWire(sent()[1], {0x21, 0x81, 0x0005, 0x0300, 4, {0x80, 0x00, 0x00, 0x00}});

  camera()->failRequests([](const ControlRequest&) { return true; });
  EXPECT_EQ(controller->set_R7M_OneButtonAF(), -1);
  EXPECT_EQ(controller->get_R7M_FirmwareVersion(), "ERROR: _sendControlRequest1");
}

TEST_F(VendorExchange, WithoutInterfaceEveryRequestIsLogged) {
  camera()->failInterfaceAccess(AccessStep::NotFound, 0);
  const auto controller = TQUVCController::initWithDeviceIDString(kCameraUniqueId);
  ASSERT_TRUE(controller);
  // Capture starts only after construction, which logs this same message for the controls it
  // cannot read. The two lines are one for the write and one for the read, which gives up after
  // its first step.
  LogCapture log;
  EXPECT_EQ(controller->set_R7N_LampControl(0), -1);
  EXPECT_EQ(controller->get_R7N_LampControl(), -1);
  EXPECT_EQ(log.lines(), std::vector<std::string>(2, "CameraControl Error: No interface to send request"));
}
