/*
 * Runs a small numbered frame through orientFrame and compares the result's size and pixel order,
 * so a turn the wrong way round cannot pass for the right one.
 */
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "camera/preview/FrameOrientation.h"

namespace {
// A 3 x 2 frame whose pixels are numbered 1..6 row by row:
//   1 2 3
//   4 5 6
cv::Mat numbered() {
  cv::Mat m(2, 3, CV_8UC4);
  for (int i = 0; i < 6; ++i) m.at<cv::Vec4b>(i / 3, i % 3) = cv::Vec4b(uchar(i + 1), 0, 0, 255);
  return m;
}
// Reads channel 0, where numbered() stores the pixel number, row by row.
std::vector<int> rows(const cv::Mat& m) {
  std::vector<int> values;
  for (int r = 0; r < m.rows; ++r)
    for (int c = 0; c < m.cols; ++c) values.push_back(m.at<cv::Vec4b>(r, c)[0]);
  return values;
}
}  // namespace

TEST(FrameOrientation, EachIndexTurnsFlipsOrMirrorsAsSeenOnScreen) {
  // Width and height are those of the result: a quarter turn makes 2 x 3 of 3 x 2. Index 8 leaves
  // the frame as it was.
  const struct {
    long index;
    int width, height;
    std::vector<int> values;
  } cases[] = {
      {0, 3, 2, {1, 2, 3, 4, 5, 6}},
      {1, 2, 3, {4, 1, 5, 2, 6, 3}},  // quarter turn clockwise
      {2, 3, 2, {6, 5, 4, 3, 2, 1}},
      {3, 2, 3, {3, 6, 2, 5, 1, 4}},  // quarter turn counter-clockwise
      {4, 3, 2, {4, 5, 6, 1, 2, 3}},  // upside down
      {5, 3, 2, {3, 2, 1, 6, 5, 4}},  // mirrored
      {8, 3, 2, {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    cv::Mat out;
    orientFrame(numbered(), c.index, out);
    EXPECT_EQ(out.cols, c.width) << c.index;
    EXPECT_EQ(out.rows, c.height) << c.index;
    EXPECT_EQ(rows(out), c.values) << c.index;
  }
}
