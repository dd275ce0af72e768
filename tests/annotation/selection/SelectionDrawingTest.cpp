#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "annotation/model/ObjType.h"
#include "annotation/selection/SelectionDrawing.h"

namespace {

bool isOpaqueWhite(const cv::Mat& m, int col, int row) {
  return m.at<cv::Vec4b>(row, col) == cv::Vec4b(255, 255, 255, 255);
}

}  // namespace

TEST(SelectionDrawing, ARectanglesHandlesAreWhiteSquaresOnItsCorners) {
  cv::Mat layer(300, 300, CV_8UC4, cv::Scalar::all(0));
  MyPaintObj s;
  s.nObjType = ObjType_SquareLine;
  s.nThickness = 1;
  s.paintColor = PaintColor{1, 0, 0, 1};
  s.fX1_cv = 100, s.fY1_cv = 100, s.fX2_cv = 200, s.fY2_cv = 160;
  s.fP1x_cv = 100, s.fP1y_cv = 100, s.fP2x_cv = 100, s.fP2y_cv = 160;
  s.fP3x_cv = 200, s.fP3y_cv = 160, s.fP4x_cv = 200, s.fP4y_cv = 100;
  drawSelectedShapeWithFrame(layer, s);
  // Columns 97-103 / 197-203 and rows 97-103 / 157-163.
  for (int col : {97, 100, 103})
    for (int row : {97, 100, 103}) {
      EXPECT_TRUE(isOpaqueWhite(layer, col, row)) << col << "," << row;
      EXPECT_TRUE(isOpaqueWhite(layer, col + 100, row + 60)) << col << "," << row;
      EXPECT_TRUE(isOpaqueWhite(layer, col, row + 60)) << col << "," << row;
      EXPECT_TRUE(isOpaqueWhite(layer, col + 100, row)) << col << "," << row;
    }
  EXPECT_EQ(layer.at<cv::Vec4b>(95, 95)[3], 0);
  EXPECT_EQ(layer.at<cv::Vec4b>(165, 205)[3], 0);
  EXPECT_EQ(layer.at<cv::Vec4b>(130, 150)[3], 0);  // the outline kind leaves its inside clear
}

TEST(SelectionDrawing, ANonShapeDrawsNothing) {
  cv::Mat layer(100, 100, CV_8UC4, cv::Scalar::all(0));
  MyPaintObj s;
  s.nObjType = ObjType_SmoothPen;
  s.fX2_cv = 50, s.fY2_cv = 50, s.fP3x_cv = 50, s.fP3y_cv = 50;
  drawSelectedShapeWithFrame(layer, s);
  EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0);
}
