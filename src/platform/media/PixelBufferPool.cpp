#include "platform/media/PixelBufferPool.h"

namespace platform::media {

PixelBufferPool::PixelBufferPool(int width, int height, std::uint32_t pixelFormat, std::size_t maxKept)
    : width_(width), height_(height), pixelFormat_(pixelFormat), maxKept_(maxKept) {}

std::shared_ptr<PixelBuffer> PixelBufferPool::take() {
  // Only the pool can hand out a new reference, so a count of one stays one.
  for (const auto& buffer : kept_)
    if (buffer.use_count() == 1) return buffer;
  auto buffer = PixelBuffer::create(width_, height_, pixelFormat_);
  if (buffer && kept_.size() < maxKept_) kept_.push_back(buffer);
  return buffer;
}

}  // namespace platform::media
