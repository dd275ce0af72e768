#pragma once
#include <opencv2/core.hpp>

// The grid overlay's layer for a clip view of width x height points: transparent, with the
// lines of the grid code (GridLines_*) in half-transparent white when the grid is on.
cv::Mat makeGridLinesLayer(int width, int height, bool gridOn, long gridCode);
