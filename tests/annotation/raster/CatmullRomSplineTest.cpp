/*
 * Checks a spline that collects control points and is then sampled with t from 0 up to, but not
 * including, 1. The points live in the spline object, so a stroke starts with a reset, adds its
 * points in order and then samples. Evaluation gives floating-point positions; splineInterpolate
 * writes whole pixels.
 */
#include <gtest/gtest.h>

#include "annotation/raster/CatmullRomSpline.h"

// With two points the end is reached at t = 0.5, and the second half is a further segment whose
// missing neighbours repeat the last point. Halfway through it, x = (9 x 10 + 9 x 10 - 10) / 16 =
// 10.625, which becomes pixel 10.
TEST(CatmullRomSpline, TwoPointsSampleAlongTheChordAndOvershootOnTheLastSegment) {
  CatmullRomSpline spline;
  splineReset(spline);
  splineAddPoint(spline, 0, 0);
  splineAddPoint(spline, 10, 0);

  struct Case {
    float t;
    float exactX;
    int x;
  };
  for (const Case c : {Case{0.0f, 0.0f, 0}, Case{0.25f, 5.0f, 5}, Case{0.5f, 10.0f, 10},
                       Case{0.75f, 10.625f, 10}}) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(spline.evaluate(c.t).x, c.exactX);
    EXPECT_FLOAT_EQ(spline.evaluate(c.t).y, 0.0f);
    int x = -1, y = -1;
    splineInterpolate(spline, x, y, c.t);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, 0);
  }
}

TEST(CatmullRomSpline, OnePointGivesThatPointForEveryT) {
  CatmullRomSpline spline;
  splineAddPoint(spline, 7, 9);
  for (int i = 0; i < 5000; ++i) {
    int x = 0, y = 0;
    splineInterpolate(spline, x, y, static_cast<float>(i) / 5000.0f);
    ASSERT_EQ(x, 7) << i;
    ASSERT_EQ(y, 9) << i;
  }
}

// At either end of a segment the outer points p0 and p3 have no weight, so neighbouring segments
// join at the shared control point.
TEST(CatmullRomSpline, BlendWeightsMeetTheControlPointsAtTheSegmentEnds) {
  const CatmullRomSpline::Point p0{-3, 4, 0}, p1{1, 2, 0}, p2{8, -5, 0}, p3{20, 1, 0};
  const auto start = CatmullRomSpline::blend(p0, p1, p2, p3, 0.0f);
  const auto end = CatmullRomSpline::blend(p0, p1, p2, p3, 1.0f);
  EXPECT_FLOAT_EQ(start.x, 1);
  EXPECT_FLOAT_EQ(start.y, 2);
  EXPECT_FLOAT_EQ(end.x, 8);
  EXPECT_FLOAT_EQ(end.y, -5);
}

TEST(CatmullRomSpline, ResetDiscardsThePreviousStroke) {
  CatmullRomSpline spline;
  splineAddPoint(spline, 100, 100);
  splineAddPoint(spline, 200, 100);
  splineReset(spline);
  EXPECT_EQ(spline.size(), 0u);
  splineAddPoint(spline, 3, 4);
  int x = 0, y = 0;
  splineGetPoint(spline, 0, x, y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  splineInterpolate(spline, x, y, 0.9f);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
}

TEST(CatmullRomSpline, LastSegmentSwingsPastTheEndByAtMostTwoTwentySevenths) {
  CatmullRomSpline spline;
  splineAddPoint(spline, 0, 0);
  splineAddPoint(spline, 27, 0);
  float farthest = 0;
  // The last segment starts at i = 2500, which is t = 0.5. A chord of 27 makes the overshoot a
  // whole 2.
  for (int i = 2500; i < 5000; ++i)
    farthest = std::max(farthest, spline.evaluate(static_cast<float>(i) / 5000.0f).x);
  EXPECT_NEAR(farthest, 29.0f, 0.01f);  // 2/27 of the chord beyond the last point, at u = 1/3
}

// Points shared between splines would make the two results mix.
TEST(CatmullRomSpline, EachUserHasItsOwnControlPoints) {
  CatmullRomSpline mainThread, snapshotThread;
  splineAddPoint(mainThread, 0, 0);
  splineAddPoint(mainThread, 10, 0);
  splineAddPoint(snapshotThread, 50, 60);
  int x = 0, y = 0;
  splineInterpolate(mainThread, x, y, 0.25f);
  EXPECT_EQ(x, 5);
  splineInterpolate(snapshotThread, x, y, 0.25f);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 60);
}

TEST(CatmullRomSpline, EmptySplineAndOutOfRangeIndexGiveTheOrigin) {
  CatmullRomSpline spline;
  // Starting from 5 shows that the zeros are really written.
  int x = 5, y = 5;
  splineInterpolate(spline, x, y, 0.5f);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  splineAddPoint(spline, 4, 4);
  x = y = 5;
  splineGetPoint(spline, 1, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}
