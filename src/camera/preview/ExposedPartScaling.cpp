#include "camera/preview/ExposedPartScaling.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace {

// The source columns (or rows) that the widget pixels [first, last) sample, with the neighbour
// each interpolates with.
cv::Range sourceSpan(int first, int last, int targetStart, double step, int sourceLength) {
  const double from = (first - targetStart + 0.5) * step - 0.5;
  const double to = (last - 1 - targetStart + 0.5) * step - 0.5;
  const int begin = std::clamp(static_cast<int>(std::floor(from)), 0, sourceLength - 1);
  const int end = std::clamp(static_cast<int>(std::floor(to)) + 2, begin + 1, sourceLength);
  return {begin, end};
}

}  // namespace

EnlargedPart enlargeExposedPart(const cv::Mat& picture, cv::Rect target, cv::Rect exposed, cv::Mat& into) {
  EnlargedPart part;
  exposed &= target;
  if (picture.empty() || exposed.empty()) return part;
  const double stepX = static_cast<double>(picture.cols) / target.width;
  const double stepY = static_cast<double>(picture.rows) / target.height;
  const cv::Range columns = sourceSpan(exposed.x, exposed.x + exposed.width, target.x, stepX, picture.cols);
  const cv::Range rows = sourceSpan(exposed.y, exposed.y + exposed.height, target.y, stepY, picture.rows);
  // Scale factors rather than a size: the library then maps with exactly this ratio, the
  // whole picture's, and not the ratio of two rounded sizes. Only a piece that would round to
  // nothing (a picture shown smaller than taken) is given a size.
  const cv::Mat piece = picture(rows, columns);
  const cv::Size bySteps(cvRound(piece.cols / stepX), cvRound(piece.rows / stepY));
  if (bySteps.width >= 1 && bySteps.height >= 1)
    cv::resize(piece, into, cv::Size(), 1.0 / stepX, 1.0 / stepY, cv::INTER_LINEAR);
  else
    cv::resize(piece, into, cv::Size(std::max(1, bySteps.width), std::max(1, bySteps.height)), 0, 0, cv::INTER_LINEAR);
  // Piece pixel v samples columns.start + (v + 0.5) * stepX - 0.5: the whole picture's sample
  // for the widget column target.x + columns.start / stepX + v.
  part.origin = {target.x + static_cast<int>(std::lround(columns.start / stepX)),
                 target.y + static_cast<int>(std::lround(rows.start / stepY))};
  // Rounding the piece's size and place can leave it a pixel short of an edge of the exposed
  // part; the picture's edge pixels reach there, as they do in a drawing of the whole picture.
  const int left = std::max(0, part.origin.x - exposed.x), top = std::max(0, part.origin.y - exposed.y);
  const int right = std::max(0, exposed.x + exposed.width - (part.origin.x + into.cols));
  const int bottom = std::max(0, exposed.y + exposed.height - (part.origin.y + into.rows));
  if (left + top + right + bottom == 0) {
    part.pixels = into;
    return part;
  }
  cv::copyMakeBorder(into, part.pixels, top, bottom, left, right, cv::BORDER_REPLICATE);
  part.origin -= cv::Point(left, top);
  return part;
}
