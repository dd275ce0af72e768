#include "annotation/layers/CanvasLayer.h"

#include <algorithm>

cv::Mat makeCanvasLayer(double extentW, double extentH) {
  const int cols = std::max(static_cast<int>(extentW), 0);
  const int rows = std::max(static_cast<int>(extentH), 0);
  return cv::Mat(rows, cols, CV_8UC4, cv::Scalar::all(0));
}
