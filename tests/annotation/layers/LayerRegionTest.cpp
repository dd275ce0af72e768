/*
 * Checks the region that records which parts of a layer were touched. A LayerRegion gathers
 * rectangles, segments and convex polygons as whole tiles of 32 pixels, and rects gives them back
 * cut to a layer's size. The band and polygon tests work from both sides: no pixel of the shape
 * may be left out, and the covered area must stay far below the bounding rectangle, which would
 * pass the first test but cost much more.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "annotation/layers/LayerRegion.h"

namespace {

// Adds up areas, so a pixel in two rectangles counts twice; the sum is a true pixel count only
// where overlapFree holds.
int coveredPixels(const std::vector<cv::Rect>& rects) {
  int n = 0;
  for (const auto& r : rects) n += r.area();
  return n;
}

bool overlapFree(const std::vector<cv::Rect>& rects) {
  for (std::size_t i = 0; i < rects.size(); ++i)
    for (std::size_t j = i + 1; j < rects.size(); ++j)
      if (!(rects[i] & rects[j]).empty()) return false;
  return true;
}

}  // namespace

TEST(LayerRegion, ARectangleBecomesTheWholeTilesItTouches) {
  LayerRegion region(cv::Rect(30, 40, 5, 30));  // tiles x 0..1, y 1..2
  // x runs from 30 to 34, across 32, and y from 40 to 69, across 64. Tiles side by side come back
  // as one rectangle 64 wide, while each row of tiles keeps its own.
  EXPECT_EQ(region.rects({1000, 1000}), (std::vector<cv::Rect>{{0, 32, 64, 32}, {0, 64, 64, 32}}));
}

TEST(LayerRegion, PartsOutsideTheLayerAreDropped) {
  LayerRegion region(cv::Rect(-50, -50, 60, 60));
  region.add(cv::Rect(90, 90, 100, 100));
  const auto rects = region.rects({100, 100});
  EXPECT_TRUE(overlapFree(rects));
  for (const auto& r : rects) EXPECT_EQ(r & cv::Rect(0, 0, 100, 100), r);
  // The first rectangle ends at pixel 9, inside the first tile. The second starts at 90, in the
  // tile that begins at 64, and is cut at the layer's edge, 100.
  EXPECT_EQ(coveredPixels(rects), 32 * 32 + (100 - 64) * (100 - 64));
  EXPECT_TRUE(LayerRegion(cv::Rect(-10, -10, 5, 5)).empty());
}

TEST(LayerRegion, AThinDiagonalBandCoversFarLessThanItsBoundingBox) {
  LayerRegion band;
  for (int i = 0; i < 1000; i += 4) band.add(cv::Rect(i, i / 2, 12, 12));
  const auto rects = band.rects({2000, 2000});
  EXPECT_TRUE(overlapFree(rects));
  // The squares span about 1012 x 512 pixels; the band may cover at most a quarter of that.
  EXPECT_LT(coveredPixels(rects), 1012 * 512 / 4);
  for (int i = 0; i < 1000; i += 4)
    EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [&](const cv::Rect& r) { return r.contains({i + 11, i / 2 + 11}); }));
}

TEST(LayerRegion, UnionAndClear) {
  LayerRegion a(cv::Rect(0, 0, 10, 10)), b(cv::Rect(500, 300, 10, 10));
  a.add(b);
  // Each rectangle fits in one tile: 500 to 509 lies within 480 to 511, and 300 to 309 within 288
  // to 319.
  EXPECT_EQ(coveredPixels(a.rects({1000, 1000})), 2 * 32 * 32);
  a.clear();
  EXPECT_TRUE(a.empty());
  EXPECT_TRUE(a.rects({1000, 1000}).empty());
}

namespace {

// Whether every pixel of `layer` within `reach` of (x, y) along each axis lies in the rects.
bool holdsSquare(const std::vector<cv::Rect>& rects, cv::Size layer, int x, int y, int reach) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const cv::Point p(x + dx, y + dy);
      // Pixels off the layer are not asked for, as rects never returns them.
      if (!cv::Rect({}, layer).contains(p)) continue;
      if (std::none_of(rects.begin(), rects.end(), [&](const cv::Rect& r) { return r.contains(p); })) return false;
    }
  return true;
}

}  // namespace

// The cases take one slant in both directions, a level and an upright segment, a single point, one
// that passes the layer's corner outside it (x + y is -200 all along) and one with fractional
// ends.
TEST(LayerRegion, ASegmentsBandHoldsEveryPixelNearItAndFollowsItsSlant) {
  const cv::Size layer(3000, 2000);
  const struct {
    cv::Point2d a, b;
    int margin;
  } cases[] = {{{10, 10}, {2990, 1990}, 5},  {{2990, 1990}, {10, 10}, 5},  {{100, 700}, {2900, 700}, 9},
               {{1500, 1990}, {1500, 3}, 2}, {{400, 400}, {400, 400}, 7},  {{-500, 300}, {700, -900}, 4},
               {{2500.5, 10.25}, {30.75, 1700.5}, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.margin);
    LayerRegion band;
    band.addSegment(c.a, c.b, c.margin);
    const auto rects = band.rects(layer);
    EXPECT_TRUE(overlapFree(rects));
    const double length = std::hypot(c.b.x - c.a.x, c.b.y - c.a.y);
    // Steps about one pixel at a time. The max keeps a segment of length 0 from dividing by zero.
    for (double t = 0; t <= 1; t += 1 / std::max(length, 1.0)) {
      const cv::Point2d p = c.a + (c.b - c.a) * t;
      const int x = static_cast<int>(std::lround(p.x)), y = static_cast<int>(std::lround(p.y));
      ASSERT_TRUE(holdsSquare(rects, layer, x, y, c.margin)) << p.x << "," << p.y;
    }
    // A band a few tiles wide along the segment, however large its bounding rectangle.
    const int tile = LayerRegion::kTile;
    // For the single point this allows 4 x 4 tiles: (0 + 128) x 128 pixels.
    EXPECT_LE(coveredPixels(rects), (length + 4 * tile) * 4 * tile);
  }
}

TEST(LayerRegion, AConvexPolygonsAreaHoldsItAndLittleOfItsBoundingRectangle) {
  const cv::Size layer(3000, 2000);
  const std::vector<std::vector<cv::Point2d>> polygons = {
      {{100, 100}, {2900, 150}, {200, 1900}},              // a thin-cornered triangle
      {{1500, 20}, {2980, 1000}, {1500, 1980}, {20, 1000}},  // a diamond
      {{-300, -300}, {400, -100}, {100, 500}},              // partly off the layer
      {{700, 700}, {700, 700}, {700, 700}}};                // a point
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    SCOPED_TRACE(i);
    const int margin = 2;
    LayerRegion area;
    area.addConvexPolygon(polygons[i], margin);
    const auto rects = area.rects(layer);
    EXPECT_TRUE(overlapFree(rects));
    // The polygon is filled in a mask and the area's rectangles are wiped from it, so whatever
    // stays set was missed. The margin has to take in the soft edge that antialiasing adds.
    cv::Mat filled(layer, CV_8U, cv::Scalar(0));
    std::vector<cv::Point> points;
    for (const auto& p : polygons[i]) points.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
    cv::fillConvexPoly(filled, points, cv::Scalar(255), cv::LINE_AA);
    for (const auto& r : rects) filled(r).setTo(0);
    EXPECT_EQ(cv::countNonZero(filled), 0) << "pixels of the polygon left out";
  }
  // The diamond fills half its bounding rectangle; its area is not much more than that.
  LayerRegion diamond;
  diamond.addConvexPolygon(polygons[1], 2);
  // The bounding rectangle is 2960 x 1960. Half of it is the diamond, which leaves a tenth for the
  // margin and the tiles along the edges.
  EXPECT_LT(coveredPixels(diamond.rects(layer)), 0.6 * 2960 * 1960);
}
