#include <gtest/gtest.h>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/PaintingLayerReuse.h"
#include "annotation/raster/RasterPrimitives.h"
#include "annotation/raster/SplineStroke.h"

TEST(PaintingLayerReuse, KeepsItsBufferAndClearsWhatTheLastDrawingReached) {
  PaintingLayerReuse reuse;
  cv::Mat layer;
  reuse.clearForDrawing(layer, {300, 200});
  const uchar* buffer = layer.data;
  CatmullRomSpline spline;
  drawStrokeThroughSpline(layer, spline, {{20, 20}, {150, 180}, {280, 30}}, 5000,
                          cv::Scalar(255, 0, 0, 255), 12, StrokeLineType::AntiAliased);
  reuse.drewWithin(splineStrokeBounds(spline, 5000, 12));
  reuse.clearForDrawing(layer, {300, 200});
  EXPECT_EQ(layer.data, buffer);
  EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0);
}

TEST(PaintingLayerReuse, ALayerReplacedElsewhereOrResizedGetsANewBuffer) {
  PaintingLayerReuse reuse;
  cv::Mat layer;
  reuse.clearForDrawing(layer, {300, 200});
  cv::Mat other = makeCanvasLayer(300, 200);
  drawLineAA(other, {0, 0}, {299, 199}, cv::Scalar(1, 2, 3, 4), 3);
  reuse.clearForDrawing(other, {300, 200});
  EXPECT_EQ(cv::countNonZero(other.reshape(1)), 0);
  reuse.clearForDrawing(other, {310, 200});
  EXPECT_EQ(other.size(), cv::Size(310, 200));
}
