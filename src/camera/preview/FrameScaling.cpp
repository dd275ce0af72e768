#include "camera/preview/FrameScaling.h"

#include <algorithm>
#include <libyuv/scale_argb.h>
#include <opencv2/imgproc.hpp>

void FrameDownscaler::scale(const cv::Mat& src, cv::Mat& dst, cv::Size size) { scale(src, {{&dst, size}}); }

void FrameDownscaler::scale(const cv::Mat& src, std::vector<Target> targets) {
  CV_Assert(src.type() == CV_8UC4);
  // The largest first: a smaller size goes on halving from where the larger one stopped.
  std::sort(targets.begin(), targets.end(),
            [](const Target& a, const Target& b) { return a.size.area() > b.size.area(); });
  cv::Mat current = src;
  int next = 0;
  for (const auto& [dst, size] : targets) {
    while (current.cols >= 2 * size.width && current.rows >= 2 * size.height && current.cols >= 2 &&
           current.rows >= 2) {
      cv::Mat& half = halves_[next];
      next ^= 1;
      half.create(current.rows / 2, current.cols / 2, CV_8UC4);
      // An exact halving is a 2 x 2 box average.
      libyuv::ARGBScale(current.data, static_cast<int>(current.step[0]), half.cols * 2, half.rows * 2,
                        half.data, static_cast<int>(half.step[0]), half.cols, half.rows, libyuv::kFilterBox);
      current = half;
    }
    if (dst->data == src.data) *dst = cv::Mat();
    dst->create(size, CV_8UC4);
    if (current.size() == size)
      current.copyTo(*dst);
    else
      // Not the library's bilinear filter: its weights add up to 127/128, which darkens every
      // picture by one level in a hundred.
      cv::resize(current, *dst, size, 0, 0, cv::INTER_LINEAR);
  }
}
