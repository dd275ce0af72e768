/*
 * Checks what drawSelectedShapeWithFrame and drawSelectionBand paint and the LayerRegion they
 * return. The geometry fields are filled in by hand instead of being derived from a drag, so each
 * test controls the exact corners. Fixed cases sample handle pixels and a kind that is refused; a
 * randomised one clears the returned area and expects nothing to remain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <opencv2/core.hpp>

#include "annotation/model/ObjType.h"
#include "annotation/selection/SelectionDrawing.h"

namespace {

bool isOpaqueWhite(const cv::Mat& m, int col, int row) {
  return m.at<cv::Vec4b>(row, col) == cv::Vec4b(255, 255, 255, 255);
}

}  // namespace

// A handle reaches 3 pixels to each side of its corner, 7 x 7 in all. The samples take its centre,
// edges and corners; adding 100 and 60 moves them to the other three handles.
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
  // Two pixels outside the top-left handle, which starts at column and row 97.
  EXPECT_EQ(layer.at<cv::Vec4b>(95, 95)[3], 0);
  EXPECT_EQ(layer.at<cv::Vec4b>(165, 205)[3], 0);
  EXPECT_EQ(layer.at<cv::Vec4b>(130, 150)[3], 0);  // the outline kind leaves its inside clear
}

// The box is given a real size, so the empty layer results from the kind and not from a lack of
// extent.
TEST(SelectionDrawing, ANonShapeDrawsNothing) {
  cv::Mat layer(100, 100, CV_8UC4, cv::Scalar::all(0));
  MyPaintObj s;
  s.nObjType = ObjType_SmoothPen;
  s.fX2_cv = 50, s.fY2_cv = 50, s.fP3x_cv = 50, s.fP3y_cv = 50;
  drawSelectedShapeWithFrame(layer, s);
  EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0);
}

// What the band and the selected shape with its frame and handles draw lies within the area
// they say they drew.
TEST(SelectionDrawing, EveryPixelDrawnLiesInTheAreaReturned) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> x(-100, 1100), y(-100, 900);
  const cv::Size size(1000, 800);
  for (int trial = 0; trial < 100; ++trial) {
    SCOPED_TRACE(trial);
    MyPaintObj s;
    // Steps through ten consecutive kind values. Together with the thickness the pairing repeats
    // after 50 trials, so each kind meets five thicknesses; the first gets 1, 11, 21, 6 and 16.
    s.nObjType = ObjType_SquareLine + trial % 10;
    s.nThickness = 1 + trial % 25;
    s.paintColor = PaintColor{0, 0.5, 1, 1};
    s.fX1_cv = x(random), s.fY1_cv = y(random), s.fX2_cv = x(random), s.fY2_cv = y(random);
    const float minX = std::min(s.fX1_cv, s.fX2_cv), maxX = std::max(s.fX1_cv, s.fX2_cv);
    const float minY = std::min(s.fY1_cv, s.fY2_cv), maxY = std::max(s.fY1_cv, s.fY2_cv);
    s.fP1x_cv = s.fP2x_cv = s.fApex1x_cv = minX, s.fP3x_cv = s.fP4x_cv = s.fApex2x_cv = maxX;
    s.fP1y_cv = s.fP4y_cv = s.fApex1y_cv = minY, s.fP2y_cv = s.fP3y_cv = s.fApex2y_cv = maxY;
    // The third apex is independent of the box, so a triangle can reach outside its frame and the
    // returned area has to cover both.
    s.fApex3x_cv = x(random), s.fApex3y_cv = y(random);
    s.fCX_cv = (minX + maxX) / 2, s.fCY_cv = (minY + maxY) / 2;
    s.fAL = (maxX - minX) / 2, s.fAS = (maxY - minY) / 2;
    for (bool band : {false, true}) {
      cv::Mat layer(size, CV_8UC4, cv::Scalar::all(0));
      const LayerRegion area = band ? drawSelectionBand(layer, s) : drawSelectedShapeWithFrame(layer, s);
      for (const cv::Rect& r : area.rects(size)) layer(r).setTo(cv::Scalar::all(0));
      // Even one faint edge pixel outside the returned rectangles survives the clearing and fails
      // the trial.
      EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0) << (band ? "band" : "selection");
    }
  }
}
