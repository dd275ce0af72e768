/*
 * Checks the byte rules of UVC control requests on plain values: a table of little-endian answers
 * goes through decodeValue, then single tests cover the index, the read buffer and the value mask.
 */
#include <gtest/gtest.h>

#include <vector>

#include "camera/uvc/UVCRequestEncoding.h"

using namespace uvc_encoding;

struct DecodeCase {
  std::vector<std::uint8_t> answer;
  // The control's width in bytes, which may exceed answer.size(); the sign bit is sought at this
  // width.
  std::int32_t size;
  bool isSigned;
  std::int64_t value;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << std::hex;
  // Without the cast, a uint8_t would print as a character.
  for (const auto byte : c.answer) *out << int(byte) << " ";
  *out << std::dec << "size " << c.size << (c.isSigned ? " signed" : " unsigned");
}

class DecodeCases : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCases, SignExtendsBySizeOrMasks) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decodeValue(c.answer, c.size, c.isSigned), c.value);
}

// For example, C0 FF reads as 0xFFC0, 65472, and less 65536 gives -64.
INSTANTIATE_TEST_SUITE_P(
    UVCRequestEncoding, DecodeCases,
    testing::Values(DecodeCase{{0xFF, 0xFF}, 2, true, -1}, DecodeCase{{0xFF, 0xFF}, 2, false, 0xFFFF},
                    DecodeCase{{0xC0, 0xFF}, 2, true, -64}, DecodeCase{{0x40, 0x00}, 2, true, 64},
                    DecodeCase{{0x80}, 1, true, -128}, DecodeCase{{0x02}, 2, false, 2},
                    // a short answer to a signed control never reaches its sign bit
                    DecodeCase{{0xFF}, 2, true, 0xFF},
                    DecodeCase{{0x00, 0x00, 0x00, 0x80}, 4, true, -2147483648LL},
                    DecodeCase{{0x9C, 0x00, 0x00, 0x00}, 4, false, 156}));

TEST(UVCRequestEncoding, IndexCarriesEntityAndInterfaceCutToBytes) {
  EXPECT_EQ(controlIndex(3, 0), 0x0300);
  EXPECT_EQ(controlIndex(1, 2), 0x0102);
  EXPECT_EQ(controlIndex(-1, 0), 0xFF00);
  // 0x104 keeps only 0x04, which lands in the high byte above interface 1.
  EXPECT_EQ(controlIndex(0x104, 1), 0x0401);
}

TEST(UVCRequestEncoding, ReadBufferStartsZeroed) {
  const auto request = makeRequest(kTypeClassInterfaceIn, 0x81, 0x0200, 0x0300, 2);
  EXPECT_EQ(request.data, (std::vector<std::uint8_t>{0, 0}));
  // Eight bytes make 64 bits, and the mask expected there is 0, not all ones.
  EXPECT_EQ(valueMask(8), 0u);
}
