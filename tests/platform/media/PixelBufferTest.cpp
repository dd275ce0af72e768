/*
 * Checks which sizes and formats a pixel buffer accepts, when a pool reuses a buffer, and how
 * audio duration follows from the sample data.
 */
#include <gtest/gtest.h>

#include "platform/media/FourCC.h"
#include "platform/media/PixelBufferPool.h"
#include "platform/media/SampleBuffer.h"

using namespace platform::media;

TEST(PixelBuffer, OnlyBgraPicturesOfARealSizeAreMade) {
  EXPECT_FALSE(PixelBuffer::create(0, 10, kPixelFormatBGRA));
  EXPECT_FALSE(PixelBuffer::create(10, -1, kPixelFormatBGRA));
  EXPECT_FALSE(PixelBuffer::create(10, 10, kMediaSubtypeYUYV));
  const auto buffer = PixelBuffer::create(641, 3, kPixelFormatBGRA);
  ASSERT_TRUE(buffer);
  // Rows may be padded, so 641 * 4 = 2564 bytes is only the lower bound.
  EXPECT_GE(buffer->bytesPerRow(), 641u * 4);
  EXPECT_EQ(buffer->row(2) - buffer->row(0), static_cast<std::ptrdiff_t>(2 * buffer->bytesPerRow()));
}

TEST(PixelBufferPool, HandsOutABufferAgainOnlyOnceNobodyHoldsIt) {
  PixelBufferPool pool(64, 32, kPixelFormatBGRA);
  auto first = pool.take();
  auto second = pool.take();
  EXPECT_NE(first, second);
  // The raw pointer keeps the address for comparison without holding the buffer; second stays
  // held, so only this one is free.
  PixelBuffer* released = first.get();
  first.reset();
  EXPECT_EQ(pool.take().get(), released);
}

TEST(SampleBuffer, AudioDurationIsItsFrameCountAtItsRate) {
  // 2048 interleaved values over 2 channels make 1024 frames, about 21.3 ms at 48000 Hz.
  const auto buffer = SampleBuffer::makeAudio({48000, 2}, std::vector<std::int16_t>(2048), MediaTime::make(5, 1));
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->numSamples(), 1024);
  EXPECT_EQ(buffer->duration(), MediaTime::make(1024, 48000));
  EXPECT_FALSE(buffer->imageBuffer());
  EXPECT_FALSE(SampleBuffer::makeAudio({0, 1}, {}, {}));
}
