#pragma once
// A value: the part of a layer that a drawing reached, kept as whole tiles; owned by whoever
// draws the layer, on that thread.
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

// Where on a layer something was drawn or cleared, as tiles of 32 x 32 pixels: a stroke across a
// large canvas reaches a thin band, far less than its bounding rectangle, and clearing and
// copying only that band is what a drawing step costs beyond the drawing. Negative coordinates
// lie outside every layer and are dropped. Every operation looks only at the tiles between the
// first and the last one reached, so a small region costs the same on any size of layer.
class LayerRegion {
 public:
  static constexpr int kTile = 32;

  LayerRegion() = default;
  LayerRegion(cv::Rect area) { add(area); }  // NOLINT: a rectangle is a region

  void add(cv::Rect area);
  void add(const LayerRegion& other);
  // Every pixel no farther than `margin` pixels (along each axis) from the straight segment
  // between a and b: the band a line drawn between them reaches, however long and slanted.
  void addSegment(cv::Point2d a, cv::Point2d b, int margin);
  // Every pixel of a filled convex polygon and no farther than `margin` from it: along each row
  // of tiles, the span the polygon reaches there, so a slanted or round figure is not taken for
  // its whole bounding rectangle.
  void addConvexPolygon(const std::vector<cv::Point2d>& polygon, int margin);
  void clear();
  bool empty() const { return count_ == 0; }

  // The region within `bounds` (a layer's size) as rectangles that do not overlap: runs of
  // tiles along each row of tiles, rows from top to bottom.
  std::vector<cv::Rect> rects(cv::Size bounds) const;

 private:
  void grow(int columns, int rows);
  void mark(int tx, int ty);

  int columns_ = 0, rows_ = 0;
  std::vector<std::uint8_t> tiles_;  // rows_ x columns_, 1 where reached
  int count_ = 0;
  // The tiles reached lie in columns minX_..maxX_ and rows minY_..maxY_ (none when count_ is 0).
  int minX_ = 0, minY_ = 0, maxX_ = -1, maxY_ = -1;
};
