/*
 * Supplies the pictures an emulated camera sends, made from a recorded MJPEG stream. The
 * constructor splits the stream into JPEGs and keeps those that share the first readable frame's
 * size. frames() then hands out the whole sequence in a requested format and size, converting it
 * on first request and keeping the result for later ones. Frames wanted as MJPEG at the recorded
 * size pass through byte for byte; the rest are decoded to RGB and encoded again.
 */
#include "EmulatedFrames.h"

#include <linux/videodev2.h>
#include <turbojpeg.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace emulated {
namespace {

// A file that can't be opened reads as empty, which leaves the object with no frames rather than
// raising an error.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows are packed without padding, 3 bytes a pixel. An empty rgb marks a failed decode.
struct Decoded {
  std::vector<std::uint8_t> rgb;
  int width = 0, height = 0;
};

// One JPEG decoded to RGB at its own size or at half of it (TurboJPEG scales while decoding).
Decoded decode(tjhandle handle, const Bytes& jpeg, bool half) {
  Decoded out;
  int subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &out.width, &out.height, &subsampling, &colorspace) != 0)
    return {};
  if (half) {
    // Rounds up as TurboJPEG does when scaling: a height of 1081 becomes 541. Asking for 540 would
    // make it pick a smaller scale.
    out.width = (out.width + 1) / 2;
    out.height = (out.height + 1) / 2;
  }
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  if (tjDecompress2(handle, jpeg.data(), jpeg.size(), out.rgb.data(), out.width, 0, out.height, TJPF_RGB, 0) != 0)
    return {};
  return out;
}

std::uint8_t clamp(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// BT.601 limited range, as UVC cameras send YUYV; chroma is the mean of the pair.
Bytes toYuyv(const Decoded& picture, std::uint32_t width, std::uint32_t height) {
  Bytes out(static_cast<std::size_t>(width) * height * 2);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x + 1 < width; x += 2) {
      // Steps by the picture's own width while the output uses the requested one, so a larger
      // picture is cropped to its top left corner. The picture must be at least width by height,
      // which make checks beforehand.
      const std::uint8_t* p = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
      int luma[2], u = 0, v = 0;
      for (int i = 0; i < 2; ++i) {
        const int r = p[3 * i], g = p[3 * i + 1], b = p[3 * i + 2];
        // White gives (220 * 255 + 128) >> 8 = 219, plus 16 = 235; black gives 16.
        luma[i] = ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
        u += ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
        v += ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
      }
      // Two pixels share four bytes: Y0, U, Y1, V.
      std::uint8_t* q = &out[(static_cast<std::size_t>(y) * width + x) * 2];
      q[0] = clamp(luma[0]);
      q[1] = clamp(u / 2);
      q[2] = clamp(luma[1]);
      q[3] = clamp(v / 2);
    }
  return out;
}

Bytes toJpeg(tjhandle handle, const Decoded& picture) {
  // Starting from null makes TurboJPEG allocate the buffer, which must go back through tjFree once
  // copied.
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(handle, picture.rgb.data(), picture.width, 0, picture.height, TJPF_RGB, &jpeg, &size, TJSAMP_422,
                  85, 0) != 0)
    return {};
  Bytes out(jpeg, jpeg + size);
  tjFree(jpeg);
  return out;
}

// The JPEG frames of an MJPEG stream, split at each end-of-image marker that a start-of-image
// marker follows.
std::vector<Bytes> splitMjpegStream(const Bytes& stream) {
  std::vector<Bytes> frames;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < stream.size(); ++i) {
    const bool endOfImage = stream[i] == 0xFF && stream[i + 1] == 0xD9;
    // In FF D8 AA FF D9 FF D8 BB FF D9 the marker at 3 is followed by a start, giving bytes 0 to
    // 4; the one at 8 ends the stream, giving 5 to 9. An end marker followed by other bytes
    // doesn't split.
    const bool nextStarts = i + 3 >= stream.size() || (stream[i + 2] == 0xFF && stream[i + 3] == 0xD8);
    if (!endOfImage || !nextStarts) continue;
    // A piece that doesn't begin with a start marker is dropped, but start still moves past it.
    if (stream[start] == 0xFF && stream[start + 1] == 0xD8)
      frames.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(start),
                          stream.begin() + static_cast<std::ptrdiff_t>(i + 2));
    start = i + 2;
  }
  return frames;
}

}  // namespace

EmulatedFrames::EmulatedFrames(const std::string& path) {
  auto jpegs = splitMjpegStream(readFile(path));
  tjhandle handle = tjInitDecompress();
  for (auto& jpeg : jpegs) {
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &width, &height, &subsampling, &colorspace) != 0)
      continue;
    // Every frame of a stream has the stream's size.
    if (jpegs_.empty()) native_ = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    if (FrameSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)} == native_)
      jpegs_.push_back(std::move(jpeg));
  }
  tjDestroy(handle);
}

std::shared_ptr<const std::vector<Bytes>> EmulatedFrames::frames(std::uint32_t pixelFormat, FrameSize size) {
  // Held during the conversion too, so simultaneous callers wait for one result instead of each
  // making their own.
  std::lock_guard lock(mutex_);
  auto& made = made_[{pixelFormat, size}];
  // A null pointer means not made yet; an empty list is a result and is kept as well.
  if (!made) made = std::make_shared<const std::vector<Bytes>>(make(pixelFormat, size));
  return made;
}

std::vector<Bytes> EmulatedFrames::make(std::uint32_t pixelFormat, FrameSize size) const {
  if (pixelFormat == V4L2_PIX_FMT_MJPEG && size == native_) return jpegs_;
  std::vector<Bytes> out;
  tjhandle decoder = tjInitDecompress();
  tjhandle encoder = tjInitCompress();
  for (const Bytes& jpeg : jpegs_) {
    const Decoded picture = decode(decoder, jpeg, !(size == native_));
    // From 1920x1080 the half size is 960x540: 640x480 can be cut from it, while 1280x720 can't
    // and yields an empty list.
    if (picture.rgb.empty() || static_cast<std::uint32_t>(picture.width) < size.width ||
        static_cast<std::uint32_t>(picture.height) < size.height)
      continue;
    out.push_back(pixelFormat == V4L2_PIX_FMT_YUYV ? toYuyv(picture, size.width, size.height)
                                                   : toJpeg(encoder, picture));
  }
  tjDestroy(encoder);
  tjDestroy(decoder);
  return out;
}

}  // namespace emulated
