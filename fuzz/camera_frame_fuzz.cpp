// One camera frame into a picture. Four leading bytes choose the format, the picture size and
// the padding of each row; the rest is the frame as the driver hands it over.
#include <cstdint>

#include "platform/media/FourCC.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/v4l2/FrameConversion.h"

using namespace platform::media;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  static const std::uint32_t kSubtypes[] = {kMediaSubtypeMJPEG, kMediaSubtypeYUYV, kMediaSubtypeNV12};
  const std::uint32_t subtype = kSubtypes[data[0] % 3];
  const int width = 2 * (1 + data[1] % 64);
  const int height = 1 + data[2] % 64;
  const std::size_t bytesPerLine = data[3] == 0 ? 0 : static_cast<std::size_t>(width) * 2 + data[3] % 16;
  auto picture = PixelBuffer::create(width, height, kPixelFormatBGRA);
  if (!picture) return 0;
  // One decoder for the whole run, as a camera thread keeps one for its stream.
  static FrameDecoder decoder;
  decoder.decode(subtype, data + 4, size - 4, bytesPerLine, *picture);
  return 0;
}
