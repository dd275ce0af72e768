#include "annotation/raster/GridLines.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "annotation/model/ObjType.h"

namespace {

// Divisions per axis of the regular grids; 0 for the codes that are not one.
int divisionsOf(long gridCode) {
  switch (gridCode) {
    case GridLines_3x3: return 3;
    case GridLines_4x4: return 4;
    case GridLines_8x8: return 8;
    case GridLines_16x16: return 16;
    case GridLines_32x32: return 32;
    default: return 0;
  }
}

void drawLine(cv::Mat& layer, int x0, int y0, int x1, int y1) {
  // Written over, not blended: the layer is composited by the view above the picture.
  cv::line(layer, {x0, y0}, {x1, y1}, cv::Scalar(255, 255, 255, 128), 1, cv::LINE_8, 0);
}

}  // namespace

cv::Mat makeGridLinesLayer(int width, int height, bool gridOn, long gridCode) {
  cv::Mat layer(std::max(height, 0), std::max(width, 0), CV_8UC4, cv::Scalar(0, 0, 0, 0));
  if (!gridOn || layer.empty()) return layer;
  if (gridCode == GridLines_Horizontal) {
    drawLine(layer, 0, height / 2, width, height / 2);
  } else if (gridCode == GridLines_Vertical) {
    drawLine(layer, width / 2, 0, width / 2, height);
  } else if (const int n = divisionsOf(gridCode); n > 0) {
    // The remainder of the division is left over at the far side; the last line may fall one
    // past the edge, where the clipping drops it.
    const int stepX = width / n;
    const int stepY = height / n;
    int x = 0;
    int y = 0;
    for (int k = 1; k <= n; ++k) {
      x += stepX;
      y += stepY;
      drawLine(layer, x, 0, x, height);
      drawLine(layer, 0, y, width, y);
    }
  }
  return layer;
}
