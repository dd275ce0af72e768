/*
 * Creates BGRA pictures with padded rows: create() turns away unusable sizes and formats, then
 * hands the padded row length to the constructor, which allocates without checking anything
 * itself.
 */
#include "platform/media/PixelBuffer.h"

#include "platform/media/FourCC.h"

namespace platform::media {
namespace {
// Rows start on 64-byte boundaries, which keeps vectorised row copies on aligned addresses.
constexpr std::size_t kRowAlignment = 64;
}

PixelBuffer::PixelBuffer(int width, int height, std::uint32_t pixelFormat, std::size_t bytesPerRow)
    : width_(width),
      height_(height),
      pixelFormat_(pixelFormat),
      bytesPerRow_(bytesPerRow),
      bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(bytesPerRow *
                                                            static_cast<std::size_t>(height))) {}

std::shared_ptr<PixelBuffer> PixelBuffer::create(int width, int height, std::uint32_t pixelFormat) {
  if (width <= 0 || height <= 0 || pixelFormat != kPixelFormatBGRA) return nullptr;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // Rounds up to the next multiple of 64: a width of 100 needs 400 bytes, 463 / 64 gives 7, and
  // the row takes 448.
  const std::size_t aligned = (rowBytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
  return std::make_shared<PixelBuffer>(width, height, pixelFormat, aligned);
}

}  // namespace platform::media
