#include "camera/preview/FrameOrientation.h"

#include <opencv2/core.hpp>

void orientFrame(const cv::Mat& src, long rotateIndex, cv::Mat& dst) {
  switch (rotateIndex) {
    case 1: cv::rotate(src, dst, cv::ROTATE_90_CLOCKWISE); break;
    case 2: cv::rotate(src, dst, cv::ROTATE_180); break;
    case 3: cv::rotate(src, dst, cv::ROTATE_90_COUNTERCLOCKWISE); break;
    case 4: cv::flip(src, dst, 0); break;
    case 5: cv::flip(src, dst, 1); break;
    default: dst = src; break;
  }
}
