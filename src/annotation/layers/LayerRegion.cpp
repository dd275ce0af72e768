#include "annotation/layers/LayerRegion.h"

#include <algorithm>

void LayerRegion::grow(int columns, int rows) {
  if (columns <= columns_ && rows <= rows_) return;
  const int newColumns = std::max(columns, columns_), newRows = std::max(rows, rows_);
  std::vector<std::uint8_t> tiles(static_cast<std::size_t>(newColumns) * newRows, 0);
  for (int y = 0; y < rows_; ++y)
    std::copy_n(tiles_.begin() + static_cast<std::ptrdiff_t>(y) * columns_, columns_,
                tiles.begin() + static_cast<std::ptrdiff_t>(y) * newColumns);
  tiles_ = std::move(tiles);
  columns_ = newColumns;
  rows_ = newRows;
}

void LayerRegion::add(cv::Rect area) {
  const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
  const int x1 = area.x + area.width, y1 = area.y + area.height;
  if (area.width <= 0 || area.height <= 0 || x1 <= x0 || y1 <= y0) return;
  const int tx0 = x0 / kTile, ty0 = y0 / kTile, tx1 = (x1 - 1) / kTile, ty1 = (y1 - 1) / kTile;
  grow(tx1 + 1, ty1 + 1);
  for (int ty = ty0; ty <= ty1; ++ty)
    for (int tx = tx0; tx <= tx1; ++tx) {
      std::uint8_t& tile = tiles_[static_cast<std::size_t>(ty) * columns_ + tx];
      count_ += tile == 0;
      tile = 1;
    }
}

void LayerRegion::add(const LayerRegion& other) {
  grow(other.columns_, other.rows_);
  for (int ty = 0; ty < other.rows_; ++ty)
    for (int tx = 0; tx < other.columns_; ++tx)
      if (other.tiles_[static_cast<std::size_t>(ty) * other.columns_ + tx]) {
        std::uint8_t& tile = tiles_[static_cast<std::size_t>(ty) * columns_ + tx];
        count_ += tile == 0;
        tile = 1;
      }
}

void LayerRegion::clear() {
  std::fill(tiles_.begin(), tiles_.end(), 0);
  count_ = 0;
}

std::vector<cv::Rect> LayerRegion::rects(cv::Size bounds) const {
  std::vector<cv::Rect> out;
  if (count_ == 0) return out;
  const cv::Rect layer(cv::Point(0, 0), bounds);
  for (int ty = 0; ty < rows_; ++ty) {
    const std::uint8_t* row = tiles_.data() + static_cast<std::size_t>(ty) * columns_;
    for (int tx = 0; tx < columns_;) {
      if (!row[tx]) {
        ++tx;
        continue;
      }
      const int start = tx;
      while (tx < columns_ && row[tx]) ++tx;
      const cv::Rect run = cv::Rect(start * kTile, ty * kTile, (tx - start) * kTile, kTile) & layer;
      if (!run.empty()) out.push_back(run);
    }
  }
  return out;
}
