#pragma once
#include <opencv2/core.hpp>

// Turns, flips or mirrors a frame by the orientation index: 1 a quarter turn clockwise, 2 a half
// turn, 3 a quarter turn counter-clockwise, 4 upside down, 5 mirrored left to right; 0 and any
// other index leave it as taken. dst is reused when its size and type already fit; for index 0
// it shares src's pixels instead of copying them.
void orientFrame(const cv::Mat& src, long rotateIndex, cv::Mat& dst);
