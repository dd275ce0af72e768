/*
 * Records which 32-pixel tiles of a layer were reached, in a byte grid that grows on demand and
 * never shrinks. Rectangles, segments and polygons are all reduced to rectangles, and these to
 * single tiles set by mark, which also maintains the count and the bounding range. The other
 * operations scan only that range, so the range must enclose every set tile. Since tiles are
 * whole, a region may cover more than was drawn but not less.
 */
#include "annotation/layers/LayerRegion.h"

#include <algorithm>
#include <cmath>

// Tiles are stored row by row, so a wider grid moves them: going from 2 to 3 columns, tile (0, 1)
// moves from index 2 to index 3. The copy therefore needs the old columns_, which is replaced only
// afterwards.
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

void LayerRegion::mark(int tx, int ty) {
  std::uint8_t& tile = tiles_[static_cast<std::size_t>(ty) * columns_ + tx];
  if (tile) return;
  tile = 1;
  // The first tile sets the range outright, because clear leaves old values in minX_ and minY_
  // that must not be merged in.
  if (count_++ == 0) {
    minX_ = maxX_ = tx;
    minY_ = maxY_ = ty;
    return;
  }
  minX_ = std::min(minX_, tx);
  maxX_ = std::max(maxX_, tx);
  minY_ = std::min(minY_, ty);
  maxY_ = std::max(maxY_, ty);
}

void LayerRegion::add(cv::Rect area) {
  const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
  const int x1 = area.x + area.width, y1 = area.y + area.height;
  if (area.width <= 0 || area.height <= 0 || x1 <= x0 || y1 <= y0) return;
  // The right and bottom edges are exclusive, hence the minus 1: columns 30 to 34 (x1 = 35) reach
  // tiles 0 and 1, while an area ending at x1 = 32 stays in tile 0.
  const int tx0 = x0 / kTile, ty0 = y0 / kTile, tx1 = (x1 - 1) / kTile, ty1 = (y1 - 1) / kTile;
  grow(tx1 + 1, ty1 + 1);
  for (int ty = ty0; ty <= ty1; ++ty)
    for (int tx = tx0; tx <= tx1; ++tx) mark(tx, ty);
}

void LayerRegion::add(const LayerRegion& other) {
  if (other.count_ == 0) return;
  // Growing comes first because mark indexes the grid without a bounds check.
  grow(other.maxX_ + 1, other.maxY_ + 1);
  for (int ty = other.minY_; ty <= other.maxY_; ++ty)
    for (int tx = other.minX_; tx <= other.maxX_; ++tx)
      if (other.tiles_[static_cast<std::size_t>(ty) * other.columns_ + tx]) mark(tx, ty);
}

void LayerRegion::addSegment(cv::Point2d a, cv::Point2d b, int margin) {
  // Pieces no longer than a tile: each lies within the box of its two ends, and those boxes
  // follow a slanted line instead of spanning its whole bounding rectangle.
  const double length = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
  // From (0, 0) to (100, 40) the length is 100, giving 4 pieces of 25 by 10 pixels. At least one
  // piece is kept, so a segment whose ends coincide still marks the box around its point.
  const int pieces = std::max(1, static_cast<int>(std::ceil(length / kTile)));
  cv::Point2d from = a;
  for (int i = 1; i <= pieces; ++i) {
    // The last piece ends at b itself, so rounding in the fraction cannot leave the end short.
    const cv::Point2d to = i == pieces ? b : a + (b - a) * (static_cast<double>(i) / pieces);
    const int left = static_cast<int>(std::floor(std::min(from.x, to.x))) - margin;
    const int top = static_cast<int>(std::floor(std::min(from.y, to.y))) - margin;
    const int right = static_cast<int>(std::ceil(std::max(from.x, to.x))) + margin;
    const int bottom = static_cast<int>(std::ceil(std::max(from.y, to.y))) + margin;
    add(cv::Rect(cv::Point(left, top), cv::Point(right + 1, bottom + 1)));
    from = to;
  }
}

namespace {

// The part of a convex polygon on the kept side of a horizontal line (Sutherland-Hodgman).
std::vector<cv::Point2d> clipAtRow(const std::vector<cv::Point2d>& polygon, double row, bool keepBelow) {
  std::vector<cv::Point2d> out;
  const auto kept = [&](const cv::Point2d& p) { return keepBelow ? p.y >= row : p.y <= row; };
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const cv::Point2d& from = polygon[i];
    // The modulo closes the polygon by joining the last point to the first.
    const cv::Point2d& to = polygon[(i + 1) % polygon.size()];
    if (kept(from)) out.push_back(from);
    if (kept(from) != kept(to)) {
      // The two ends lie on different sides, so their y values differ and the division is defined.
      // For row 32 and an edge from y 20 to y 40, t is 0.6.
      const double t = (row - from.y) / (to.y - from.y);
      out.emplace_back(from.x + (to.x - from.x) * t, row);
    }
  }
  return out;
}

}  // namespace

void LayerRegion::addConvexPolygon(const std::vector<cv::Point2d>& polygon, int margin) {
  if (polygon.empty()) return;
  double top = polygon[0].y, bottom = polygon[0].y;
  for (const cv::Point2d& p : polygon) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const int firstRow = std::max(0, static_cast<int>(std::floor((top - margin) / kTile)));
  const int lastRow = static_cast<int>(std::floor((bottom + margin) / kTile));
  for (int ty = firstRow; ty <= lastRow; ++ty) {
    // The rows this row of tiles holds, widened by the margin: what lies there of the polygon.
    const double top = static_cast<double>(ty) * kTile - margin, bottom = (ty + 1.0) * kTile - 1 + margin;
    // For ty = 1 and margin 2 the polygon is cut to y 30 to 65, so parts just outside tile rows 32
    // to 63 still count when their margin reaches in.
    const std::vector<cv::Point2d> part = clipAtRow(clipAtRow(polygon, top, true), bottom, false);
    if (part.empty()) continue;
    double left = part[0].x, right = part[0].x;
    for (const cv::Point2d& p : part) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
    }
    const int x0 = static_cast<int>(std::floor(left)) - margin, x1 = static_cast<int>(std::ceil(right)) + margin;
    add(cv::Rect(x0, ty * kTile, x1 - x0 + 1, kTile));
  }
}

void LayerRegion::clear() {
  // Only the range of reached tiles is zeroed; the grid keeps its size for the next use.
  if (count_ > 0)
    for (int ty = minY_; ty <= maxY_; ++ty)
      std::fill_n(tiles_.begin() + static_cast<std::ptrdiff_t>(ty) * columns_ + minX_, maxX_ - minX_ + 1, 0);
  count_ = 0;
  maxX_ = maxY_ = -1;
}

std::vector<cv::Rect> LayerRegion::rects(cv::Size bounds) const {
  std::vector<cv::Rect> out;
  if (count_ == 0) return out;
  const cv::Rect layer(cv::Point(0, 0), bounds);
  for (int ty = minY_; ty <= maxY_; ++ty) {
    const std::uint8_t* row = tiles_.data() + static_cast<std::size_t>(ty) * columns_;
    for (int tx = minX_; tx <= maxX_;) {
      if (!row[tx]) {
        ++tx;
        continue;
      }
      const int start = tx;
      while (tx <= maxX_ && row[tx]) ++tx;
      // In a layer 100 x 20, tiles 1, 2 and 5 of the first row give one rectangle, x 32 to 95 and
      // 20 rows high; tile 5 starts at 160, outside the layer, and is dropped.
      const cv::Rect run = cv::Rect(start * kTile, ty * kTile, (tx - start) * kTile, kTile) & layer;
      if (!run.empty()) out.push_back(run);
    }
  }
  return out;
}
