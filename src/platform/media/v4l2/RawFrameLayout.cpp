#include "platform/media/v4l2/RawFrameLayout.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "platform/media/FourCC.h"

namespace platform::media {
namespace {

constexpr std::size_t kFitsNoFrame = std::numeric_limits<std::size_t>::max();

// The bytes from the first row's start to the end of the last row's read: the rows before the
// last are a whole line apart, and the last is read in whole pairs even where the driver's
// line stops short of its last pair.
std::size_t extentOfRows(std::size_t line, std::size_t rows, std::size_t bytesReadPerRow) {
  return rows == 0 ? 0 : line * (rows - 1) + std::max(line, bytesReadPerRow);
}

}  // namespace

std::optional<RawFrameLayout> rawFrameLayout(std::uint32_t mediaSubtype, int width, int height,
                                             std::size_t bytesPerLine) {
  if (mediaSubtype != kMediaSubtypeYUYV && mediaSubtype != kMediaSubtypeNV12) return std::nullopt;
  const auto pixels = static_cast<std::size_t>(std::max(width, 0));
  const auto rows = static_cast<std::size_t>(std::max(height, 0));
  const std::size_t pairs = (pixels + 1) / 2;
  RawFrameLayout layout;
  if (mediaSubtype == kMediaSubtypeYUYV) {
    // Y0 U Y1 V: four bytes a pair.
    const std::size_t readPerRow = pairs * 4;
    layout.bytesPerLine = bytesPerLine ? bytesPerLine : readPerRow;
    layout.bytesNeeded = extentOfRows(layout.bytesPerLine, rows, readPerRow);
    if (layout.bytesPerLine < pixels * 2) layout.bytesNeeded = kFitsNoFrame;
  } else {
    // A byte of luma a pixel, then a row of U V pairs for every two rows, the last of an odd
    // height included.
    const std::size_t chromaReadPerRow = pairs * 2;
    layout.bytesPerLine = bytesPerLine ? bytesPerLine : chromaReadPerRow;
    layout.chromaOffset = layout.bytesPerLine * rows;
    layout.bytesNeeded = layout.chromaOffset + extentOfRows(layout.bytesPerLine, (rows + 1) / 2, chromaReadPerRow);
    if (layout.bytesPerLine < pixels) layout.bytesNeeded = kFitsNoFrame;
  }
  // The conversion takes the row length as an int.
  if (layout.bytesPerLine > static_cast<std::size_t>(INT_MAX)) layout.bytesNeeded = kFitsNoFrame;
  return layout;
}

}  // namespace platform::media
