#include <gtest/gtest.h>

#include "annotation/layers/LayerRegion.h"

namespace {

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
  EXPECT_EQ(region.rects({1000, 1000}), (std::vector<cv::Rect>{{0, 32, 64, 32}, {0, 64, 64, 32}}));
}

TEST(LayerRegion, PartsOutsideTheLayerAreDropped) {
  LayerRegion region(cv::Rect(-50, -50, 60, 60));
  region.add(cv::Rect(90, 90, 100, 100));
  const auto rects = region.rects({100, 100});
  EXPECT_TRUE(overlapFree(rects));
  for (const auto& r : rects) EXPECT_EQ(r & cv::Rect(0, 0, 100, 100), r);
  EXPECT_EQ(coveredPixels(rects), 32 * 32 + (100 - 64) * (100 - 64));
  EXPECT_TRUE(LayerRegion(cv::Rect(-10, -10, 5, 5)).empty());
}

TEST(LayerRegion, AThinDiagonalBandCoversFarLessThanItsBoundingBox) {
  LayerRegion band;
  for (int i = 0; i < 1000; i += 4) band.add(cv::Rect(i, i / 2, 12, 12));
  const auto rects = band.rects({2000, 2000});
  EXPECT_TRUE(overlapFree(rects));
  EXPECT_LT(coveredPixels(rects), 1012 * 512 / 4);
  for (int i = 0; i < 1000; i += 4)
    EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [&](const cv::Rect& r) { return r.contains({i + 11, i / 2 + 11}); }));
}

TEST(LayerRegion, UnionAndClear) {
  LayerRegion a(cv::Rect(0, 0, 10, 10)), b(cv::Rect(500, 300, 10, 10));
  a.add(b);
  EXPECT_EQ(coveredPixels(a.rects({1000, 1000})), 2 * 32 * 32);
  a.clear();
  EXPECT_TRUE(a.empty());
  EXPECT_TRUE(a.rects({1000, 1000}).empty());
}
