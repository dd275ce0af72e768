#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::media {

// One picture in memory: rows of bytesPerRow bytes (at least width pixels each), top row first.
// The bytes start undefined; whoever makes a buffer fills it.
// Only 32-bit BGRA pictures are made. Shared by reference; the bytes are not guarded, so a
// buffer is written by one owner before it is handed on and only read after that.
class PixelBuffer {
 public:
  // Null for an empty size or a pixel format other than BGRA.
  static std::shared_ptr<PixelBuffer> create(int width, int height, std::uint32_t pixelFormat);

  int width() const { return width_; }
  int height() const { return height_; }
  std::size_t bytesPerRow() const { return bytesPerRow_; }
  std::uint32_t pixelFormatType() const { return pixelFormat_; }
  std::size_t dataSize() const { return bytesPerRow_ * static_cast<std::size_t>(height_); }

  std::uint8_t* baseAddress() { return bytes_.get(); }
  const std::uint8_t* baseAddress() const { return bytes_.get(); }
  std::uint8_t* row(int y) { return bytes_.get() + static_cast<std::size_t>(y) * bytesPerRow_; }
  const std::uint8_t* row(int y) const {
    return bytes_.get() + static_cast<std::size_t>(y) * bytesPerRow_;
  }

  PixelBuffer(int width, int height, std::uint32_t pixelFormat, std::size_t bytesPerRow);

 private:
  int width_;
  int height_;
  std::uint32_t pixelFormat_;
  std::size_t bytesPerRow_;
  // Not cleared when made: every producer writes the whole picture, and clearing a large
  // frame would cost as much as filling it.
  std::unique_ptr<std::uint8_t[]> bytes_;
};

}  // namespace platform::media
