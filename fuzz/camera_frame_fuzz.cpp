// One camera frame into a picture. Four leading bytes choose the format, the picture size and
// the padding of each row; the rest is the frame as the driver hands it over.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/media/FourCC.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/v4l2/FrameConversion.h"

using namespace platform::media;

namespace {

// The decoders are libraries built without the address checks, so an over-read there goes
// unseen unless the frame ends where memory does: it is copied to just before a page that
// cannot be read, as a driver's mapped buffer may end.
class GuardedCopy {
 public:
  GuardedCopy(const std::uint8_t* data, std::size_t size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t readable = (size + page - 1) / page * page;
    length_ = readable + page;
    void* mapping = ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) __builtin_trap();
    mapping_ = static_cast<std::uint8_t*>(mapping);
    if (::mprotect(mapping_ + readable, page, PROT_NONE) != 0) __builtin_trap();
    frame_ = mapping_ + readable - size;
    if (size > 0) std::memcpy(frame_, data, size);
  }
  ~GuardedCopy() { ::munmap(mapping_, length_); }
  GuardedCopy(const GuardedCopy&) = delete;
  GuardedCopy& operator=(const GuardedCopy&) = delete;

  const std::uint8_t* frame() const { return frame_; }

 private:
  std::uint8_t* mapping_ = nullptr;
  std::uint8_t* frame_ = nullptr;
  std::size_t length_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  static const std::uint32_t kSubtypes[] = {kMediaSubtypeMJPEG, kMediaSubtypeYUYV, kMediaSubtypeNV12};
  const std::uint32_t subtype = kSubtypes[data[0] % 3];
  // Odd widths too: their rows end in half a pixel pair.
  const int width = 1 + data[1];
  const int height = 1 + data[2] % 64;
  // A driver's row: the picture's own bytes (two a pixel for YUYV, one for NV12) and up to 15
  // bytes of padding; 0 for rows of whole pairs one after another.
  const std::size_t pixelBytes = static_cast<std::size_t>(width) * (subtype == kMediaSubtypeNV12 ? 1 : 2);
  const std::size_t bytesPerLine = data[3] == 0 ? 0 : pixelBytes + data[3] % 16;
  auto picture = PixelBuffer::create(width, height, kPixelFormatBGRA);
  if (!picture) return 0;
  const GuardedCopy frame(data + 4, size - 4);
  // One decoder for the whole run, as a camera thread keeps one for its stream.
  static FrameDecoder decoder;
  decoder.decode(subtype, frame.frame(), size - 4, bytesPerLine, *picture);
  return 0;
}
