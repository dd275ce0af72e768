/*
 * Draws strokes through drawStrokeThroughSpline onto small transparent layers and samples single
 * pixels, covering one point, several points and none.
 */
#include <gtest/gtest.h>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/raster/RasterPrimitives.h"
#include "annotation/raster/SplineStroke.h"

namespace {
const cv::Scalar kBlue(0, 0, 255, 255);
}

// Thickness 9 is a radius of 4.5: (23, 23), about 4.2 from the centre, is solid, while (25, 25),
// about 7.1 away, stays clear.
TEST(SplineStroke, OnePointStrokeIsARoundDotOfTheThickness) {
  CatmullRomSpline spline;
  cv::Mat stroke = makeCanvasLayer(40, 40);
  drawStrokeThroughSpline(stroke, spline, {{20, 20}}, 5000, kBlue, 9, StrokeLineType::AntiAliased);
  const cv::Vec4b solid(0, 0, 255, 255), empty(0, 0, 0, 0);
  for (const cv::Point p : {cv::Point(20, 20), cv::Point(24, 20), cv::Point(16, 20),
                            cv::Point(20, 24), cv::Point(20, 16), cv::Point(23, 23)})
    EXPECT_EQ(stroke.at<cv::Vec4b>(p), solid) << p;
  for (const cv::Point p : {cv::Point(27, 20), cv::Point(13, 20), cv::Point(20, 27),
                            cv::Point(20, 13), cv::Point(25, 25)})
    EXPECT_EQ(stroke.at<cv::Vec4b>(p), empty) << p;
}

TEST(SplineStroke, StrokePassesThroughItsPointsAndEndsOnTheSpur) {
  CatmullRomSpline spline;
  cv::Mat layer = makeCanvasLayer(120, 60);
  drawStrokeThroughSpline(layer, spline, {{10, 30}, {50, 30}, {90, 30}}, 5000, kBlue, 1,
                          StrokeLineType::EightConnected);
  for (int x : {10, 50, 90}) EXPECT_EQ(layer.at<cv::Vec4b>(30, x), cv::Vec4b(0, 0, 255, 255));
  // The last segment swings 2/27 of the last chord (about 3 px) past the final point.
  EXPECT_EQ(layer.at<cv::Vec4b>(30, 92), cv::Vec4b(0, 0, 255, 255));
  // The chord is 40 long, so the overshoot is 40 x 2 / 27, about 3, and ends near column 93.
  // Column 95 must be clear.
  EXPECT_EQ(layer.at<cv::Vec4b>(30, 95), cv::Vec4b(0, 0, 0, 0));
  // There is no such overshoot before the first point.
  EXPECT_EQ(layer.at<cv::Vec4b>(30, 8), cv::Vec4b(0, 0, 0, 0));
  EXPECT_EQ(spline.size(), 3u);  // the spline is left holding the stroke drawn
}

// An empty list must return without reading a first or last point.
TEST(SplineStroke, NoPointsDrawNothing) {
  CatmullRomSpline spline;
  cv::Mat layer = makeCanvasLayer(20, 20);
  drawStrokeThroughSpline(layer, spline, {}, 5000, kBlue, 6, StrokeLineType::AntiAliased);
  EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0);
}
