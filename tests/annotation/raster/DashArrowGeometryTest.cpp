#include <gtest/gtest.h>

#include <algorithm>

#include <opencv2/core.hpp>

#include "annotation/raster/DashArrowGeometry.h"

TEST(DashedLine, HundredPixelsWithParameterTenMakeSixDashesFromEndToEnd) {
  // 11 pieces of 100/11 px: dashes are pieces 1, 3, ..., 11, ends rounded half to even.
  const std::vector<LineSegment> expected = {
      {{0, 5}, {9, 5}},   {{18, 5}, {27, 5}}, {{36, 5}, {45, 5}},
      {{55, 5}, {64, 5}}, {{73, 5}, {82, 5}}, {{91, 5}, {100, 5}}};
  EXPECT_EQ(dashSegments({0, 5}, {100, 5}, 10), expected);
}

TEST(DashedLine, PointsInEitherOrderGiveTheSameDashes) {
  EXPECT_EQ(dashSegments({100, 5}, {0, 5}, 10), dashSegments({0, 5}, {100, 5}, 10));
  EXPECT_EQ(dashSegments({7, 80}, {7, 3}, 10), dashSegments({7, 3}, {7, 80}, 10));
  EXPECT_EQ(dashSegments({90, 70}, {10, 20}, 10), dashSegments({10, 20}, {90, 70}, 10));
}

TEST(DashedLine, VerticalDashesEndTruncatedNotRounded) {
  // 56 px, 5 pieces of 11.2: the second dash runs from 22.4 (rounded) to 33.6, which is
  // truncated to 33 where rounding would give 34.
  const auto dashes = dashSegments({3, 0}, {3, 56}, 10);
  ASSERT_EQ(dashes.size(), 3u);
  EXPECT_EQ(dashes[0], (LineSegment{{3, 0}, {3, 11}}));
  EXPECT_EQ(dashes[1], (LineSegment{{3, 22}, {3, 33}}));
  EXPECT_EQ(dashes[2], (LineSegment{{3, 45}, {3, 56}}));
}

TEST(DashedLine, DiagonalDashesFollowTheLine) {
  // (0, 0) to (3, 4): L = 5, parameter 2, k = 2 made odd: 3 pieces, each 1 px wide in x; the
  // second dash starts at x = 2, y = 8/3 (rounded to 3).
  EXPECT_EQ(dashSegments({0, 0}, {3, 4}, 2),
            (std::vector<LineSegment>{{{0, 0}, {1, 1}}, {{2, 3}, {3, 4}}}));
  // Given right to left, dashes still run from the smaller x and follow the same line.
  EXPECT_EQ(dashSegments({3, 4}, {0, 0}, 2), dashSegments({0, 0}, {3, 4}, 2));
}

TEST(DashedLine, ShorterThanItsParameterIsOneSolidDash) {
  EXPECT_EQ(dashSegments({10, 10}, {16, 10}, 10),
            (std::vector<LineSegment>{{{10, 10}, {16, 10}}}));
}

TEST(DashedLine, ZeroLengthDrawsNothing) { EXPECT_TRUE(dashSegments({4, 4}, {4, 4}, 10).empty()); }

TEST(Arrow, HeadIsAFifthOfTheShaftUpToTwentyPixels) {
  struct Case {
    cv::Point to;
    int head;
  };
  for (const Case c : {Case{{40, 0}, 8}, Case{{99, 0}, 19}, Case{{100, 0}, 20}, Case{{300, 0}, 20},
                       Case{{4, 0}, 0}, Case{{24, 32}, 8}}) {
    SCOPED_TRACE(c.to);
    EXPECT_EQ(arrowHeadLength({0, 0}, c.to), c.head);
  }
}

TEST(Arrow, HeadStrokesOpenBackFromTheTipAtTheHeadAngle) {
  // Shaft from (0, 50) to (100, 50): head 20, strokes at 180 +- 30 degrees from the tip:
  // (100 - 20 cos 30, 50 +- 20 sin 30) = (82.68, 60 / 40), truncated.
  const auto strokes = arrowHeadStrokes({0, 50}, {100, 50}, 30);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes[0].from, cv::Point(100, 50));
  EXPECT_EQ(strokes[1].from, cv::Point(100, 50));
  // phi = pi; phi + alpha lies just below -150 degrees' mirror: sin(pi + alpha) < 0.
  EXPECT_EQ(strokes[0].to, cv::Point(82, 40));
  EXPECT_EQ(strokes[1].to, cv::Point(82, 59));  // 50 + 9.99999... truncates to 59
}

TEST(Arrow, DoubleArrowHasTheSameHeadAtBothEnds) {
  const auto strokes = doubleArrowHeadStrokes({0, 0}, {0, 40}, 30);
  ASSERT_EQ(strokes.size(), 4u);
  EXPECT_EQ(strokes[0].from, cv::Point(0, 0));
  EXPECT_EQ(strokes[1].from, cv::Point(0, 0));
  EXPECT_EQ(strokes[2].from, cv::Point(0, 40));
  EXPECT_EQ(strokes[3].from, cv::Point(0, 40));
  // Head 8 at 30 degrees either side of the shaft: 4 px across, 6.93 px along it.
  EXPECT_EQ(std::abs(strokes[0].to.x), 3);  // 8 sin 30 = 3.9999..., truncated
  EXPECT_EQ(strokes[0].to.y, 6);
  EXPECT_EQ(strokes[2].to.y, 33);  // 40 - 6.93, truncated
  EXPECT_EQ(strokes[0].to.x, -strokes[1].to.x);
}

TEST(DashedLine, FarFromTheOriginTheDashesStillEnd) {
  // At x = 2^26 a float step is 8 px, more than two pieces of a 1-px line: one dash, no hang.
  const int far = 1 << 26;
  const auto dashes = dashSegments({far, 0}, {far + 20, 0}, 1);
  EXPECT_FALSE(dashes.empty());
  EXPECT_LE(dashes.size(), 11u);
}
