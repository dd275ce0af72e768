/*
 * Checks how packed hex numbers become a QColor, with the alpha opaque, given separately or read
 * from the top byte.
 */
#include <gtest/gtest.h>

#include "workspace/HexColor.h"

using namespace hexcolor;

TEST(HexColor, RgbTakesEachByteOver255AndIsOpaque) {
  // 0xC4, 0xC5 and 0xCC are 196, 197 and 204.
  const QColor c = colorWithRGB(0xC4C5CC);
  EXPECT_FLOAT_EQ(c.redF(), 196 / 255.0f);
  EXPECT_FLOAT_EQ(c.greenF(), 197 / 255.0f);
  EXPECT_FLOAT_EQ(c.blueF(), 204 / 255.0f);
  EXPECT_FLOAT_EQ(c.alphaF(), 1.0f);
}

// The 0xFF above the colour is dropped, not read as alpha.
TEST(HexColor, RgbIgnoresBitsAboveTheColour) { EXPECT_EQ(colorWithRGB(0xFF6482FA), colorWithRGB(0x6482FA)); }

TEST(HexColor, RgbWithAlphaKeepsTheGivenAlpha) {
  const QColor c = colorWithRGB(0x5574F2, 0.5);
  EXPECT_EQ(c.red(), 0x55);
  EXPECT_EQ(c.green(), 0x74);
  EXPECT_EQ(c.blue(), 0xF2);
  EXPECT_NEAR(c.alphaF(), 0.5, 1e-4);  // Qt keeps 16 bits per channel
}

TEST(HexColor, RgbaTakesTheAlphaFromTheTopByte) {
  EXPECT_EQ(colorWithRGBA(0x80E0E7FF).alpha(), 128);
  EXPECT_EQ(colorWithRGBA(0x80E0E7FF).rgb(), colorWithRGB(0xE0E7FF).rgb());
  // A zero top byte means fully transparent; it is not treated as a missing alpha.
  EXPECT_EQ(colorWithRGBA(0x00FFFFFF).alpha(), 0);
}
