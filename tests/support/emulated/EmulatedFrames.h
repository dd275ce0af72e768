#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The pictures the emulated camera sends: the JPEG frames of an MJPEG stream file (each frame
// one JPEG right after the other, as `ffmpeg -f mjpeg` writes them), served at their own size,
// and made from them at half the size, as JPEG and as YUYV.
namespace emulated {

using Bytes = std::vector<std::uint8_t>;

struct FrameSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator<(const FrameSize& other) const {
    return width != other.width ? width < other.width : height < other.height;
  }
  bool operator==(const FrameSize& other) const = default;
};

class EmulatedFrames {
 public:
  // The stream at `path`; empty when it cannot be read or holds no JPEG.
  explicit EmulatedFrames(const std::string& path);

  bool empty() const { return jpegs_.empty(); }
  FrameSize nativeSize() const { return native_; }
  FrameSize halfSize() const { return {native_.width / 2, native_.height / 2}; }

  // The frames in one format (a V4L2 pixel format) and size, made on first use.
  std::shared_ptr<const std::vector<Bytes>> frames(std::uint32_t pixelFormat, FrameSize size);

 private:
  std::vector<Bytes> make(std::uint32_t pixelFormat, FrameSize size) const;

  std::vector<Bytes> jpegs_;
  FrameSize native_;
  std::mutex mutex_;
  std::map<std::pair<std::uint32_t, FrameSize>, std::shared_ptr<const std::vector<Bytes>>> made_;  // by mutex_
};

}  // namespace emulated
