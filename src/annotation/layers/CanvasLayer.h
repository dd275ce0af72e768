#pragma once
#include <opencv2/core.hpp>

// A fresh, fully transparent RGBA layer of the canvas extent, each side truncated to whole
// pixels; 0 x 0 while there is no canvas yet.
cv::Mat makeCanvasLayer(double extentW, double extentH);
