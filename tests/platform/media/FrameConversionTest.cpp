#include <gtest/gtest.h>

#include "platform/media/FourCC.h"
#include "platform/media/PhotoOutput.h"
#include "platform/media/v4l2/FrameConversion.h"

using namespace platform::media;

TEST(FrameConversion, YuyvGreyBecomesOpaqueGreyBgra) {
  const int width = 4, height = 2;
  std::vector<std::uint8_t> yuyv;
  for (int i = 0; i < width * height / 2; ++i) yuyv.insert(yuyv.end(), {128, 128, 128, 128});
  auto picture = PixelBuffer::create(width, height, kPixelFormatBGRA);
  ASSERT_TRUE(convertFrameToBGRA(kMediaSubtypeYUYV, yuyv.data(), yuyv.size(), width * 2, *picture));
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(picture->row(1)[4 + c], 128, 3);
  EXPECT_EQ(picture->row(1)[7], 255);
}

TEST(FrameConversion, ShortOrDamagedFramesAreRefused) {
  auto picture = PixelBuffer::create(16, 16, kPixelFormatBGRA);
  const std::vector<std::uint8_t> garbage(100, 7);
  EXPECT_FALSE(convertFrameToBGRA(kMediaSubtypeYUYV, garbage.data(), garbage.size(), 32, *picture));
  EXPECT_FALSE(convertFrameToBGRA(kMediaSubtypeMJPEG, garbage.data(), garbage.size(), 0, *picture));
}

TEST(FrameConversion, MjpegOfTheRightSizeDecodes) {
  auto source = PixelBuffer::create(32, 16, kPixelFormatBGRA);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      auto* pixel = source->row(y) + x * 4;
      pixel[0] = 200, pixel[1] = 100, pixel[2] = 50, pixel[3] = 255;
    }
  const auto jpeg = encodeJpeg(*source, 95);
  ASSERT_FALSE(jpeg.empty());
  auto picture = PixelBuffer::create(32, 16, kPixelFormatBGRA);
  ASSERT_TRUE(convertFrameToBGRA(kMediaSubtypeMJPEG, jpeg.data(), jpeg.size(), 0, *picture));
  EXPECT_NEAR(picture->row(8)[16 * 4 + 0], 200, 4);
  EXPECT_NEAR(picture->row(8)[16 * 4 + 2], 50, 4);
  auto wrongSize = PixelBuffer::create(16, 16, kPixelFormatBGRA);
  EXPECT_FALSE(convertFrameToBGRA(kMediaSubtypeMJPEG, jpeg.data(), jpeg.size(), 0, *wrongSize));
}
