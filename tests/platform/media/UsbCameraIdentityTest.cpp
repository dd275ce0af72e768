/*
 * Checks the functions that build camera and microphone identifiers from a USB position and ids,
 * and the packing of four-character codes, against fixed values.
 */
#include <gtest/gtest.h>

#include "platform/media/FourCC.h"
#include "platform/media/UsbCameraIdentity.h"

using namespace platform::media;

TEST(UsbCameraIdentity, LocationIdHasTheBusInTheTopByteAndANibblePerHubPort) {
  struct Case {
    int bus;
    const char* ports;
    std::optional<std::uint32_t> location;
  };
  // Bus 3 with ports 2.4.1 gives byte 03, then nibbles 2, 4, 1 and zeros: 0x03241000. Six ports
  // fill the value, so a seventh is dropped. Port 17 keeps its low four bits, 17 - 16 = 1. Port 0,
  // an empty or non-numeric part and a bus above 255 give no value.
  const Case cases[] = {
      {1, "1", 0x01100000},        {1, "2", 0x01200000},      {1, "1.2", 0x01120000},
      {3, "2.4.1", 0x03241000},    {2, "15", 0x02F00000},     {1, "1.1.1.1.1.1", 0x01111111},
      {1, "1.1.1.1.1.1.1", 0x01111111}, {1, "17", 0x01100000}, {1, "0", {}},
      {1, "", {}},                 {1, "1..2", {}},           {1, "1.", {}},
      {1, "a", {}},                {256, "1", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(usbLocationId(c.bus, c.ports), c.location) << c.ports;
}

TEST(UsbCameraIdentity, UniqueIdJoinsLocationVendorAndProductInHex) {
  EXPECT_EQ(usbCameraUniqueID(0x01100000, 0x2E5A, 0x0B3D), "0x011000002e5a0b3d");
  EXPECT_EQ(usbCameraUniqueID(0x14200000, 0x046D, 0x0825), "0x14200000046d0825");
}

TEST(UsbCameraIdentity, ModelIdsNameVendorAndProduct) {
  // The same ids are decimal for the camera (0x2E5A = 11866) and hex for the microphone.
  EXPECT_EQ(usbCameraModelID(0x2E5A, 0x0B3D), "UVC Camera VendorID_11866 ProductID_2877");
  EXPECT_EQ(usbMicrophoneModelID("Mic", 0x2E5A, 0x0B3D), "Mic:2E5A:0B3D");
}

TEST(FourCC, ReadsInOrderFromTheMostSignificantByte) {
  EXPECT_EQ(kPixelFormatBGRA, 0x42475241u);
  EXPECT_EQ(fourCCText(kMediaSubtypeMJPEG), "MJPG");
  EXPECT_EQ(fourCCText(kMediaSubtypeYUYV), "YUYV");
  EXPECT_EQ(fourCCText(fourCC("2vuy")), "2vuy");
}
