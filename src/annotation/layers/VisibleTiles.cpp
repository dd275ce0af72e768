#include "annotation/layers/VisibleTiles.h"

#include <algorithm>
#include <cstring>

namespace {

// The alpha bytes of two pixels read as one eight-byte word.
const std::uint64_t kAlphaOfTwo = [] {
  const uchar pattern[8] = {0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
  std::uint64_t mask;
  std::memcpy(&mask, pattern, sizeof mask);
  return mask;
}();

// Whether any pixel of `area` (of a four-channel layer, alpha last) shows; two pixels at a time.
bool anyShows(const cv::Mat& layer, const cv::Rect& area) {
  const std::size_t bytes = static_cast<std::size_t>(area.width) * 4;
  for (int y = area.y; y < area.y + area.height; ++y) {
    const uchar* row = layer.ptr(y) + static_cast<std::size_t>(area.x) * 4;
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      std::uint64_t two;
      std::memcpy(&two, row + i, 8);
      if (two & kAlphaOfTwo) return true;
    }
    if (i < bytes && row[i + 3]) return true;
  }
  return false;
}

}  // namespace

void VisibleTiles::reset(cv::Size size) {
  size_ = size;
  columns_ = (size.width + LayerRegion::kTile - 1) / LayerRegion::kTile;
  const int rows = (size.height + LayerRegion::kTile - 1) / LayerRegion::kTile;
  shows_.assign(static_cast<std::size_t>(std::max(columns_, 0)) * std::max(rows, 0), 0);
  count_ = 0;
}

void VisibleTiles::update(const cv::Mat& layer, const LayerRegion& changed) {
  constexpr int kTile = LayerRegion::kTile;
  const cv::Rect bounds(cv::Point(0, 0), size_);
  // Runs of whole tiles along rows of tiles, cut at the layer's edges.
  for (const cv::Rect& run : changed.rects(size_)) {
    const int ty = run.y / kTile;
    for (int tx = run.x / kTile; tx * kTile < run.x + run.width; ++tx) {
      const bool shows = anyShows(layer, cv::Rect(tx * kTile, ty * kTile, kTile, kTile) & bounds);
      std::uint8_t& tile = shows_[static_cast<std::size_t>(ty) * columns_ + tx];
      count_ += static_cast<int>(shows) - static_cast<int>(tile);
      tile = shows;
    }
  }
}
