#pragma once
#include <opencv2/core/mat.hpp>

// Image buffers taken straight from the system as fresh zero pages: a new buffer reads as all
// zeros without being written, so a transparent canvas-size layer costs neither the time to clear
// it nor resident memory until something is drawn on it. Buffers are given back whole when the
// last image sharing them goes.
cv::MatAllocator* zeroPageAllocator();
