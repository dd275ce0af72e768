#pragma once
// Owns the intermediate pictures of scaling a frame down; used by one thread at a time (the
// preview render queue).
#include <opencv2/core.hpp>
#include <vector>

// Scales BGRA frames down by area averaging, fast at any ratio. While the picture is at least
// twice the target size each way it is halved by exact 2 x 2 averages; the last step, less than
// half, is bilinear, whose 2 x 2 taps then still cover each target pixel's footprint. Small
// print keeps the sharpness of a full area average; a plain bilinear or nearest reduction by
// more than 2 drops source pixels and makes thin strokes flicker.
class FrameDownscaler {
 public:
  // dst becomes `size` (each side at most the source's), reusing its buffer when it fits. An odd
  // last column or row is left out of a halving: half a target pixel or less.
  void scale(const cv::Mat& src, cv::Mat& dst, cv::Size size);

  // One frame to several sizes, each picture as scale() makes it; the halvings two sizes share
  // are made once.
  struct Target {
    cv::Mat* dst;
    cv::Size size;
  };
  void scale(const cv::Mat& src, std::vector<Target> targets);

 private:
  cv::Mat halves_[2];
};
