#include <gtest/gtest.h>

#include <random>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/ImageLayers.h"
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

TEST(PaintingLayerReuse, ItsImageFollowsEveryClearAndDrawing) {
  PaintingLayerReuse reuse;
  cv::Mat layer;
  CatmullRomSpline spline;
  QImage shown;  // held as a view holds it
  const std::vector<std::vector<cv::Point>> strokes = {
      {{20, 20}, {150, 180}}, {{200, 30}, {280, 190}, {100, 100}}, {{10, 190}}, {{290, 10}, {250, 60}}};
  for (const auto& points : strokes) {
    reuse.clearForDrawing(layer, {300, 200});
    drawStrokeThroughSpline(layer, spline, points, 5000, cv::Scalar(255, 0, 0, 255), 12,
                            StrokeLineType::AntiAliased);
    reuse.drewWithin(splineStrokeArea(spline, 5000, 12));
    shown = reuse.image(layer);
    EXPECT_EQ(shown, layerImage(layer));
  }
}

TEST(PaintingLayerReuse, AStrokesAreaHoldsEveryPixelItDrew) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> x(-30, 429), y(-30, 329), count(1, 12), thickness(1, 33);
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<cv::Point> points;
    for (int i = count(random); i > 0; --i) points.emplace_back(x(random), y(random));
    const int width = thickness(random);
    cv::Mat layer = makeCanvasLayer(400, 300);
    CatmullRomSpline spline;
    drawStrokeThroughSpline(layer, spline, points, 5000, cv::Scalar(9, 9, 9, 9), width,
                            StrokeLineType::AntiAliased);
    const LayerRegion area = splineStrokeArea(spline, 5000, width);
    for (const cv::Rect& r : area.rects(layer.size())) layer(r).setTo(cv::Scalar::all(0));
    EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0) << "trial " << trial;
  }
}
