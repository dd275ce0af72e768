#pragma once
// A value: which tiles of one layer hold a pixel that shows; owned by whoever draws the layer,
// on that thread.
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "annotation/layers/LayerRegion.h"

// The tiles (LayerRegion's) of a four-channel layer that hold a pixel with alpha above 0. Kept
// exact by looking again at every tile a change reached, and at no other: each tile only up to
// its first pixel that shows, a tile left clear in full. So whether anything of the layer shows
// costs what changed, not the layer's size, also when an erasure takes its last pixel away; a
// count kept per pixel would need the same look at each changed pixel, before and after.
class VisibleTiles {
 public:
  // A layer of `size` on which nothing shows (just made, or cleared).
  void reset(cv::Size size);
  // `layer`, of the size last reset, changed only within `changed`: those tiles are looked at
  // again.
  void update(const cv::Mat& layer, const LayerRegion& changed);
  bool none() const { return count_ == 0; }

 private:
  cv::Size size_;
  int columns_ = 0;
  std::vector<std::uint8_t> shows_;  // by tile, row after row of tiles: 1 where a pixel shows
  int count_ = 0;
};
