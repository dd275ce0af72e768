#include "annotation/layers/CanvasLayer.h"

#include <algorithm>

#include "annotation/layers/ZeroPageAllocator.h"

cv::Mat makeCanvasLayer(double extentW, double extentH) {
  const int cols = std::max(static_cast<int>(extentW), 0);
  const int rows = std::max(static_cast<int>(extentH), 0);
  if (cols == 0 || rows == 0) return cv::Mat(rows, cols, CV_8UC4);
  // Fresh zero pages are already transparent: nothing is written until something is drawn.
  cv::Mat layer;
  layer.allocator = zeroPageAllocator();
  layer.create(rows, cols, CV_8UC4);
  return layer;
}
