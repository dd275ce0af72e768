/*
 * Picks a path by pixel type: four-channel 8-bit frames go through libyuv into a buffer that
 * makeTarget prepares, other types through OpenCV, which sizes its own output. Both paths give the
 * same result for the same index. An index outside 1 to 5, or an empty frame, skips both.
 */
#include "camera/preview/FrameOrientation.h"

#include <libyuv/planar_functions.h>
#include <libyuv/rotate_argb.h>

namespace {

// A destination of the given size that does not share the source's pixels.
void makeTarget(const cv::Mat& src, cv::Size size, cv::Mat& dst) {
  // create() keeps a buffer that already fits, so without this release a half turn with dst
  // sharing src would overwrite pixels still to be read.
  if (dst.data == src.data) dst = cv::Mat();
  dst.create(size, CV_8UC4);
}

void rotate(const cv::Mat& src, cv::Mat& dst, libyuv::RotationMode mode, bool quarter) {
  // cv::Size takes the width first, so a quarter turn of a 640 x 480 frame gets a target 480 wide
  // and 640 high.
  makeTarget(src, quarter ? cv::Size(src.rows, src.cols) : src.size(), dst);
  libyuv::ARGBRotate(src.data, static_cast<int>(src.step[0]), dst.data, static_cast<int>(dst.step[0]),
                     src.cols, src.rows, mode);
}

}  // namespace

void orientFrame(const cv::Mat& src, long rotateIndex, cv::Mat& dst) {
  if (rotateIndex < 1 || rotateIndex > 5 || src.empty()) {
    dst = src;
    return;
  }
  if (src.type() != CV_8UC4) {
    // Frames are BGRA; anything else takes the general (slower) path.
    switch (rotateIndex) {
      case 1: cv::rotate(src, dst, cv::ROTATE_90_CLOCKWISE); break;
      case 2: cv::rotate(src, dst, cv::ROTATE_180); break;
      case 3: cv::rotate(src, dst, cv::ROTATE_90_COUNTERCLOCKWISE); break;
      case 4: cv::flip(src, dst, 0); break;
      default: cv::flip(src, dst, 1); break;
    }
    return;
  }
  const int srcStride = static_cast<int>(src.step[0]);
  switch (rotateIndex) {
    case 1: rotate(src, dst, libyuv::kRotate90, true); break;
    case 2: rotate(src, dst, libyuv::kRotate180, false); break;
    case 3: rotate(src, dst, libyuv::kRotate270, true); break;
    case 4:
      makeTarget(src, src.size(), dst);
      // A negative height reads the rows bottom to top.
      libyuv::ARGBCopy(src.data, srcStride, dst.data, static_cast<int>(dst.step[0]), src.cols, -src.rows);
      break;
    default:
      makeTarget(src, src.size(), dst);
      libyuv::ARGBMirror(src.data, srcStride, dst.data, static_cast<int>(dst.step[0]), src.cols, src.rows);
      break;
  }
}
