#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/PixelBuffer.h"

namespace platform::media {

// Buffers of one size for a producer that makes a frame after the other. A buffer comes back
// to the pool once nobody else holds it, so large frames are not allocated (and faulted in
// page by page) anew for every frame. Used from one thread.
class PixelBufferPool {
 public:
  PixelBufferPool(int width, int height, std::uint32_t pixelFormat, std::size_t maxKept = 6);

  // A buffer nobody else holds, or a new one; null for an invalid size or format.
  std::shared_ptr<PixelBuffer> take();

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t pixelFormat() const { return pixelFormat_; }

 private:
  const int width_;
  const int height_;
  const std::uint32_t pixelFormat_;
  const std::size_t maxKept_;
  std::vector<std::shared_ptr<PixelBuffer>> kept_;
};

}  // namespace platform::media
