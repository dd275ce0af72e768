#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/media/PixelBuffer.h"

namespace platform::media {

// What became of one camera frame. Anything but Decoded means the frame is dropped: its
// picture holds no frame and must not be shown.
enum class FrameDecodeResult {
  Decoded,
  TooShort,           // fewer bytes than the format's picture needs
  NotJpeg,            // an MJPEG frame that does not begin as a JPEG does
  WrongSize,          // a JPEG whose header gives another size than the stream's format
  Damaged,            // a JPEG that is truncated or corrupt
  UnsupportedFormat,  // a media subtype with no conversion
};

// Turns camera frames (MJPEG, YUYV or NV12) into BGRA pictures of the stream's size. It keeps
// the JPEG decoder between frames, so a producer thread owns one and uses it alone.
class FrameDecoder {
 public:
  FrameDecoder();
  ~FrameDecoder();
  FrameDecoder(const FrameDecoder&) = delete;
  FrameDecoder& operator=(const FrameDecoder&) = delete;

  // bytesPerLine is the length of a row of the raw formats (0: rows of whole pixel pairs, one
  // after another); picture has the stream's size and is written whole only when the result
  // is Decoded.
  FrameDecodeResult decode(std::uint32_t mediaSubtype, const std::uint8_t* data, std::size_t size,
                           std::size_t bytesPerLine, PixelBuffer& picture);

 private:
  FrameDecodeResult decodeJpeg(const std::uint8_t* data, std::size_t size, PixelBuffer& picture);

  void* jpeg_ = nullptr;  // tjhandle, kept out of the header
};

}  // namespace platform::media
