#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::media {

// Where the bytes of an uncompressed camera frame lie, as the conversion reads them. YUYV and
// NV12 both carry chroma for pairs of pixels, so a row is read in whole pairs: an odd-width
// row takes the bytes of one pixel more than the picture shows.
struct RawFrameLayout {
  std::size_t bytesPerLine = 0;  // from one row to the next, in the luma and the chroma plane alike
  std::size_t chromaOffset = 0;  // NV12: where the interleaved chroma plane begins
  std::size_t bytesNeeded = 0;   // the shortest frame the conversion stays inside of

  bool fitsIn(std::size_t frameSize) const { return frameSize >= bytesNeeded; }
};

// The layout of a YUYV or NV12 frame of the picture's size; bytesPerLine is the driver's row
// length, 0 for rows of whole pairs one after another. A row length shorter than the
// picture's pixels fits no frame. Any other format has no layout.
std::optional<RawFrameLayout> rawFrameLayout(std::uint32_t mediaSubtype, int width, int height,
                                             std::size_t bytesPerLine);

}  // namespace platform::media
