#include <gtest/gtest.h>

#include "annotation/overlays/ViewDragging.h"

namespace {

struct PipCase {
  Point2D pointer;
  platform::ViewRect frame;
};

class PipDragIn1000x700 : public testing::TestWithParam<PipCase> {};

TEST_P(PipDragIn1000x700, CentresOnThePointerHeldInsideTheClipView) {
  const PipCase& c = GetParam();
  EXPECT_EQ(draggedPipFrame(c.pointer, 320, 180, 1000, 700), c.frame);
}

INSTANTIATE_TEST_SUITE_P(
    Pointers, PipDragIn1000x700,
    testing::Values(PipCase{{500, 350}, {340, 260, 320, 180}},  // centred
                    PipCase{{10, 10}, {0, 0, 320, 180}},        // past the left and bottom edges
                    PipCase{{990, 690}, {680, 520, 320, 180}},  // past the right and top edges
                    PipCase{{165, 95}, {5, 5, 320, 180}}));

TEST(Pan, CanvasFollowsThePointerInWholePoints) {
  // Pointer 50.7 -> 60 is 9.3 points, 9 when truncated; downwards by 5 scrolls up by 5.
  EXPECT_EQ(pannedScrollOrigin({100, 100}, {60, 45}, {50.7, 50}, 1920, 1080), (Point2D{91, 105}));
}

TEST(Pan, StopsAtZeroAndAtThePictureSize) {
  EXPECT_EQ(pannedScrollOrigin({5, 5}, {70, 70}, {50, 50}, 1920, 1080), (Point2D{0, 0}));
  EXPECT_EQ(pannedScrollOrigin({1900, 1070}, {20, 20}, {50, 50}, 1920, 1080), (Point2D{1920, 1080}));
}

}  // namespace
