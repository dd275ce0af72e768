#include "platform/media/v4l2/FrameConversion.h"

#include <libyuv/convert_argb.h>
#include <turbojpeg.h>

#include "platform/media/FourCC.h"

namespace platform::media {
namespace {

// TurboJPEG reads the byte count as an unsigned long and each size as an int.
constexpr std::size_t kLargestJpeg = 1UL << 30;

bool beginsAsJpeg(const std::uint8_t* data, std::size_t size) {
  // Start-of-image, then the first marker.
  return size >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

}  // namespace

FrameDecoder::FrameDecoder() : jpeg_(tjInitDecompress()) {}

FrameDecoder::~FrameDecoder() {
  if (jpeg_) tjDestroy(static_cast<tjhandle>(jpeg_));
}

FrameDecodeResult FrameDecoder::decode(std::uint32_t mediaSubtype, const std::uint8_t* data,
                                       std::size_t size, std::size_t bytesPerLine,
                                       PixelBuffer& picture) {
  const int width = picture.width(), height = picture.height();
  const auto rows = static_cast<std::size_t>(height);
  if (mediaSubtype == kMediaSubtypeMJPEG) return decodeJpeg(data, size, picture);
  if (mediaSubtype == kMediaSubtypeYUYV) {
    const std::size_t line = bytesPerLine ? bytesPerLine : static_cast<std::size_t>(width) * 2;
    if (line < static_cast<std::size_t>(width) * 2 || size < line * rows) return FrameDecodeResult::TooShort;
    libyuv::YUY2ToARGB(data, static_cast<int>(line), picture.baseAddress(),
                       static_cast<int>(picture.bytesPerRow()), width, height);
    return FrameDecodeResult::Decoded;
  }
  if (mediaSubtype == kMediaSubtypeNV12) {
    // The chroma plane follows the luma plane, a row of it for every two picture rows.
    const std::size_t line = bytesPerLine ? bytesPerLine : static_cast<std::size_t>(width);
    const std::size_t lumaSize = line * rows;
    if (line < static_cast<std::size_t>(width) || size < lumaSize + line * ((rows + 1) / 2))
      return FrameDecodeResult::TooShort;
    libyuv::NV12ToARGB(data, static_cast<int>(line), data + lumaSize, static_cast<int>(line),
                       picture.baseAddress(), static_cast<int>(picture.bytesPerRow()), width, height);
    return FrameDecodeResult::Decoded;
  }
  return FrameDecodeResult::UnsupportedFormat;
}

FrameDecodeResult FrameDecoder::decodeJpeg(const std::uint8_t* data, std::size_t size,
                                           PixelBuffer& picture) {
  // The bytes are checked before any decoder sees them: a frame that only claims a huge
  // picture must cost nothing, and one that is something else must not reach a decoder at all.
  if (!beginsAsJpeg(data, size)) return FrameDecodeResult::NotJpeg;
  auto* handle = static_cast<tjhandle>(jpeg_);
  if (!handle || size > kLargestJpeg) return FrameDecodeResult::Damaged;
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &width, &height,
                          &subsampling, &colorspace) != 0)
    return FrameDecodeResult::Damaged;
  if (width != picture.width() || height != picture.height()) return FrameDecodeResult::WrongSize;
  // A warning (premature end of data, a corrupt entropy segment) ends the decode: the rest of
  // the picture would be grey or garbage. Scans are limited against crafted progressive files.
  const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
  if (tjDecompress2(handle, data, static_cast<unsigned long>(size), picture.baseAddress(), width,
                    static_cast<int>(picture.bytesPerRow()), height, TJPF_BGRA, flags) != 0)
    return FrameDecodeResult::Damaged;
  return FrameDecodeResult::Decoded;
}

}  // namespace platform::media
