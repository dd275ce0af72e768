#include <gtest/gtest.h>

#include <vector>

#include "annotation/model/ObjType.h"
#include "annotation/raster/GridLines.h"

namespace {

// Columns whose pixel in the given row is not transparent.
std::vector<int> markedColumns(const cv::Mat& layer, int row) {
  std::vector<int> columns;
  for (int x = 0; x < layer.cols; ++x)
    if (layer.at<cv::Vec4b>(row, x)[3] != 0) columns.push_back(x);
  return columns;
}

std::vector<int> markedRows(const cv::Mat& layer, int column) {
  std::vector<int> rows;
  for (int y = 0; y < layer.rows; ++y)
    if (layer.at<cv::Vec4b>(y, column)[3] != 0) rows.push_back(y);
  return rows;
}

std::vector<int> multiplesOf(int step, int count) {
  std::vector<int> values;
  for (int k = 1; k <= count; ++k) values.push_back(step * k);
  return values;
}

struct GridCase {
  long code;
  std::vector<int> columns;  // in a row that no horizontal line crosses
  std::vector<int> rows;     // in a column that no vertical line crosses
};

class GridLinesIn1000x700 : public testing::TestWithParam<GridCase> {};

TEST_P(GridLinesIn1000x700, LinesLieWhereTheIntegerStepsPutThem) {
  const GridCase& c = GetParam();
  const cv::Mat layer = makeGridLinesLayer(1000, 700, true, c.code);
  ASSERT_EQ(layer.cols, 1000);
  ASSERT_EQ(layer.rows, 700);
  ASSERT_EQ(layer.type(), CV_8UC4);
  EXPECT_EQ(markedColumns(layer, 5), c.columns);
  EXPECT_EQ(markedRows(layer, 5), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GridLinesIn1000x700,
    testing::Values(
        // 1000/3 = 333, 700/3 = 233; the third line of each lands on the last column and row.
        GridCase{GridLines_3x3, {333, 666, 999}, {233, 466, 699}},
        // 250 x 175; the fourth lines fall at 1000 and 700, outside the layer.
        GridCase{GridLines_4x4, {250, 500, 750}, {175, 350, 525}},
        // 31 x 21; the last lines at 992 and 672.
        GridCase{GridLines_32x32, multiplesOf(31, 32), multiplesOf(21, 32)},
        GridCase{GridLines_Horizontal, {}, {350}},
        GridCase{GridLines_Vertical, {500}, {}},
        GridCase{GridLines_None, {}, {}}));

TEST(GridLines, TheLastLinesOf32x32AreWhereTheRemainderLeavesThem) {
  const cv::Mat layer = makeGridLinesLayer(1000, 700, true, GridLines_32x32);
  EXPECT_EQ(markedColumns(layer, 5).back(), 1000 - 8);
  EXPECT_EQ(markedRows(layer, 5).back(), 700 - 28);
}

TEST(GridLines, LinesAreHalfTransparentWhiteAndTheRestIsClear) {
  const cv::Mat layer = makeGridLinesLayer(1000, 700, true, GridLines_4x4);
  EXPECT_EQ(layer.at<cv::Vec4b>(5, 250), cv::Vec4b(255, 255, 255, 128));
  EXPECT_EQ(layer.at<cv::Vec4b>(175, 5), cv::Vec4b(255, 255, 255, 128));
  EXPECT_EQ(layer.at<cv::Vec4b>(5, 251), cv::Vec4b(0, 0, 0, 0));
  // Eight lines of 1000 or 700 pixels, minus the nine crossings counted twice.
  std::vector<cv::Mat> channels;
  cv::split(layer, channels);
  EXPECT_EQ(cv::countNonZero(channels[3]), 3 * 700 + 3 * 1000 - 9);
}

TEST(GridLines, AnOddHeightPutsTheCentreLineOnTheMiddleRow) {
  EXPECT_EQ(markedRows(makeGridLinesLayer(1000, 701, true, GridLines_Horizontal), 5), std::vector<int>{350});
}

TEST(GridLines, ToolOffLeavesAClearLayerOfTheClipSize) {
  const cv::Mat layer = makeGridLinesLayer(640, 480, false, GridLines_3x3);
  ASSERT_EQ(layer.size(), cv::Size(640, 480));
  std::vector<cv::Mat> channels;
  cv::split(layer, channels);
  EXPECT_EQ(cv::countNonZero(channels[3]), 0);
}

TEST(GridLines, AnUnknownCodeDrawsNothing) {
  const cv::Mat layer = makeGridLinesLayer(100, 100, true, 0x99);
  std::vector<cv::Mat> channels;
  cv::split(layer, channels);
  EXPECT_EQ(cv::countNonZero(channels[3]), 0);
}

}  // namespace
