/*
 * Checks a drawing layer that is cleared and drawn on again in the same buffer. A round is
 * clearForDrawing, a drawing, drewWithin with the area it reached, then image. The next clear and
 * the next image depend on that reported area, so a pixel drawn outside it could stay behind or be
 * missing from the image. The spline helpers work the area out from the spline that the drawing
 * has just filled, so they are called after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include <opencv2/imgproc.hpp>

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
  // The width given here must be the one the stroke was drawn with, or the bounds would not fit
  // it.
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
  // This layer is not the one cleared above, and its drawing is never reported. Wiping only a
  // known area would leave the line there.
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
  // It still holds the last round's image while the next one is made, so the next one cannot
  // simply be written over it.
  QImage shown;  // held as a view holds it
  const std::vector<std::vector<cv::Point>> strokes = {
      {{20, 20}, {150, 180}}, {{200, 30}, {280, 190}, {100, 100}}, {{10, 190}}, {{290, 10}, {250, 60}}};
  for (const auto& points : strokes) {
    reuse.clearForDrawing(layer, {300, 200});
    drawStrokeThroughSpline(layer, spline, points, 5000, cv::Scalar(255, 0, 0, 255), 12,
                            StrokeLineType::AntiAliased);
    reuse.drewWithin(splineStrokeArea(spline, 5000, 12));
    shown = reuse.image(layer).image;
    EXPECT_EQ(shown, layerImage(layer));
  }
}

TEST(PaintingLayerReuse, AStrokesAreaHoldsEveryPixelItDrew) {
  // The fixed seed gives the same strokes in each run. The ranges go 30 pixels past the 400 x 300
  // layer on every side, so strokes also cross its edges or lie outside it.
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
    // Wipes the claimed area; any byte still set was drawn outside it.
    for (const cv::Rect& r : area.rects(layer.size())) layer(r).setTo(cv::Scalar::all(0));
    EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0) << "trial " << trial;
  }
}

// Whether the image shows anything is known from where the layer was drawn, whatever its
// background; it is what a look at every pixel finds.
TEST(PaintingLayerReuse, ItsImageSaysWhetherAnythingShows) {
  const cv::Size size(300, 200);
  const cv::Scalar veil(0, 0, 0, 179);
  PaintingLayerReuse reuse;
  cv::Mat layer;
  // Runs one round and returns what the image said, after comparing it with a count over the whole
  // alpha channel. The draw function returns the area it reached; nullptr stands for a round
  // without a drawing.
  const auto step = [&](const cv::Scalar& background, const std::function<cv::Rect(cv::Mat&)>& draw) {
    reuse.clearForDrawing(layer, size, background);
    if (draw) reuse.drewWithin(draw(layer));
    const LayerImageStep image = reuse.image(layer);
    std::vector<cv::Mat> channels;
    cv::split(layer, channels);
    EXPECT_EQ(image.clear, cv::countNonZero(channels[3]) == 0);
    return image.clear;
  };
  const auto line = [](const cv::Scalar& colour) {
    return [colour](cv::Mat& l) {
      cv::line(l, {10, 10}, {200, 150}, colour, 3);
      // The line is 3 wide and runs from (10, 10) to (200, 150); this rectangle covers 8 to 202
      // and 8 to 152, two pixels beyond its ends.
      return cv::Rect(8, 8, 195, 145);
    };
  };
  EXPECT_TRUE(step(cv::Scalar::all(0), nullptr));
  EXPECT_FALSE(step(cv::Scalar::all(0), line(cv::Scalar(255, 0, 0, 255))));
  // The line of the round before is gone, so the answer has to go back to clear.
  EXPECT_TRUE(step(cv::Scalar::all(0), nullptr));
  EXPECT_TRUE(step(cv::Scalar::all(0), line(cv::Scalar(255, 0, 0, 0))));  // colour without alpha
  // The background alone has alpha, so the layer shows even though nothing was drawn.
  EXPECT_FALSE(step(veil, nullptr));
  EXPECT_FALSE(step(veil, [](cv::Mat& l) {  // a hole in the veil
    l(cv::Rect(20, 20, 100, 100)).setTo(cv::Scalar::all(0));
    return cv::Rect(20, 20, 100, 100);
  }));
  EXPECT_TRUE(step(veil, [](cv::Mat& l) {  // a hole as large as the layer
    l.setTo(cv::Scalar::all(0));
    return cv::Rect(0, 0, 300, 200);
  }));
  // A layer it did not hand out is looked at whole.
  cv::Mat other(size, CV_8UC4, cv::Scalar::all(0));
  // The last pixel gets the smallest alpha above 0, so a look that stops early would miss it.
  other.at<cv::Vec4b>(199, 299) = cv::Vec4b(0, 0, 0, 1);
  EXPECT_FALSE(reuse.image(other).clear);
}

// Kept with a background, the layer goes back to it where it was drawn, in the same buffer.
TEST(PaintingLayerReuse, ALayerKeptWithABackgroundGoesBackToIt) {
  const cv::Scalar veil(0, 0, 0, 179);
  PaintingLayerReuse reuse;
  cv::Mat layer;
  reuse.clearForDrawing(layer, {300, 200}, veil);
  const uchar* buffer = layer.data;
  cv::ellipse(layer, {150, 100}, {60, 40}, 0, 0, 360, cv::Scalar::all(0), cv::FILLED);
  // The ellipse spans x 90 to 210 and y 60 to 140; the rectangle adds one pixel on each side.
  reuse.drewWithin(cv::Rect(89, 59, 123, 83));
  QImage shown = reuse.image(layer).image;  // held as a view holds it
  reuse.clearForDrawing(layer, {300, 200}, veil);
  EXPECT_EQ(layer.data, buffer);
  // Compared with a fresh layer of the background, so both the hole and everything around it must
  // match.
  EXPECT_EQ(cv::norm(layer, cv::Mat(200, 300, CV_8UC4, veil), cv::NORM_INF), 0);
  shown = reuse.image(layer).image;
  EXPECT_EQ(shown, layerImage(layer));
  // Another background: a new layer of it.
  reuse.clearForDrawing(layer, {300, 200}, cv::Scalar::all(0));
  // Nothing was drawn since the last clear, so wiping the drawn area alone would leave the old
  // background; the change of colour must reach the whole layer.
  EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0);
}
