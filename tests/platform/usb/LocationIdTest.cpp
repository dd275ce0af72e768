/*
 * Checks how a USB device's place becomes a 32-bit number: text such as "1.4.2" is parsed into
 * port numbers, and the bus and ports are packed into hex digits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/usb/LocationId.h"
#include "platform/usb/linux/SysfsUsbDevices.h"

using platform::usb::locationIdFromPortPath;
using platform::usb::linux_usb::parsePortPath;

struct LocationCase {
  std::uint8_t bus;
  std::vector<std::uint8_t> ports;
  std::uint32_t location;
};

// The casts to int matter, because a std::uint8_t would be printed as a character.
void PrintTo(const LocationCase& c, std::ostream* out) {
  *out << "bus " << int(c.bus) << " ports";
  for (const auto port : c.ports) *out << " " << int(port);
}

class LocationIdCases : public testing::TestWithParam<LocationCase> {};

TEST_P(LocationIdCases, BusInTopByteThenOneNibblePerPort) {
  const LocationCase& c = GetParam();
  // Bus 2 with ports 1, 4, 2 gives 02, then 1, 4, 2, then zeros: 0x02142000. Port 17 is 0x11 and
  // leaves 1.
  EXPECT_EQ(locationIdFromPortPath(c.bus, c.ports), c.location);
}

INSTANTIATE_TEST_SUITE_P(
    LocationId, LocationIdCases,
    testing::Values(LocationCase{1, {1}, 0x01100000}, LocationCase{1, {2}, 0x01200000},
                    LocationCase{2, {1, 4, 2}, 0x02142000}, LocationCase{20, {3, 15}, 0x143F0000},
                    LocationCase{3, {1, 2, 3, 4, 5, 6}, 0x03123456},
                    // a seventh tier has no nibble left; a port above 15 keeps its low nibble
                    LocationCase{3, {1, 2, 3, 4, 5, 6, 7}, 0x03123456}, LocationCase{1, {17}, 0x01100000}));

TEST(PortPath, ReadsDottedPortNumbers) {
  EXPECT_EQ(parsePortPath("1"), (std::vector<std::uint8_t>{1}));
  EXPECT_EQ(parsePortPath("1.4.2"), (std::vector<std::uint8_t>{1, 4, 2}));
}

TEST(PortPath, RejectsRootHubsAndMalformedText) {
  // "0" is what a root hub reports, and 300 does not fit in a byte.
  for (const char* text : {"0", "", "1..2", "1.", ".1", "a", "1.300", "1-2"})
    EXPECT_FALSE(parsePortPath(text).has_value()) << text;
}
