#pragma once
// A value: the part of a layer that a drawing reached, kept as whole tiles; owned by whoever
// draws the layer, on that thread.
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

// Where on a layer something was drawn or cleared, as tiles of 32 x 32 pixels: a stroke across a
// large canvas reaches a thin band, far less than its bounding rectangle, and clearing and
// copying only that band is what a drawing step costs beyond the drawing. Negative coordinates
// lie outside every layer and are dropped.
class LayerRegion {
 public:
  static constexpr int kTile = 32;

  LayerRegion() = default;
  LayerRegion(cv::Rect area) { add(area); }  // NOLINT: a rectangle is a region

  void add(cv::Rect area);
  void add(const LayerRegion& other);
  void clear();
  bool empty() const { return count_ == 0; }

  // The region within `bounds` (a layer's size) as rectangles that do not overlap: runs of
  // tiles along each row of tiles.
  std::vector<cv::Rect> rects(cv::Size bounds) const;

 private:
  void grow(int columns, int rows);

  int columns_ = 0, rows_ = 0;
  std::vector<std::uint8_t> tiles_;  // rows_ x columns_, 1 where reached
  int count_ = 0;
};
