#include "platform/media/v4l2/FrameConversion.h"

#include <libyuv/convert_argb.h>
#include <turbojpeg.h>

#include "platform/media/FourCC.h"
#include "platform/media/v4l2/RawFrameLayout.h"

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
  if (mediaSubtype == kMediaSubtypeMJPEG) return decodeJpeg(data, size, picture);
  const int width = picture.width(), height = picture.height();
  const std::optional<RawFrameLayout> layout = rawFrameLayout(mediaSubtype, width, height, bytesPerLine);
  if (!layout) return FrameDecodeResult::UnsupportedFormat;
  if (!layout->fitsIn(size)) return FrameDecodeResult::TooShort;
  const int line = static_cast<int>(layout->bytesPerLine);
  if (mediaSubtype == kMediaSubtypeYUYV)
    libyuv::YUY2ToARGB(data, line, picture.baseAddress(), static_cast<int>(picture.bytesPerRow()), width, height);
  else
    libyuv::NV12ToARGB(data, line, data + layout->chromaOffset, line, picture.baseAddress(),
                       static_cast<int>(picture.bytesPerRow()), width, height);
  return FrameDecodeResult::Decoded;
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
