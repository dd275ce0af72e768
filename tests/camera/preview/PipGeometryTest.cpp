#include <gtest/gtest.h>

#include "camera/preview/PipGeometry.h"

TEST(PipGeometry, MergeCopyIsAQuarterOfTheMainHeight) {
  EXPECT_FLOAT_EQ(pipMergeScale(1080, 1280, 720), 0.375f);   // 480 x 270
  EXPECT_FLOAT_EQ(pipMergeScale(1080, 640, 480), 0.5625f);   // 360 x 270
}

TEST(PipGeometry, MergeCornersFollowTheMergePosition) {
  const struct {
    int position;
    double x, y;
  } cases[] = {{1, 0, 0}, {2, 0, 810}, {3, 1440, 810}, {4, 1440, 0}, {0, 0, 0}, {7, 0, 0}};
  for (const auto& c : cases) {
    const MergeOrigin origin = pipMergeOrigin(c.position, 1920, 1080, 480, 270);
    EXPECT_DOUBLE_EQ(origin.x, c.x) << c.position;
    EXPECT_DOUBLE_EQ(origin.y, c.y) << c.position;
  }
}

TEST(PipGeometry, ViewIsAQuarterOfTheClipHeightAndStaysInsideTheClipView) {
  const struct {
    int clipW, clipH, x, y;
    int wantX, wantY, wantW, wantH;
  } cases[] = {
      {1200, 800, 10, 20, 10, 20, 355, 200},     // 355.55 truncated
      {1200, 800, 1000, 20, 845, 20, 355, 200},  // right edge pulled back to the clip edge
      {1200, 800, -30, -5, 0, 0, 355, 200},      // dragged below the origin
      {1200, 800, 10, 700, 10, 600, 355, 200},   // top edge pulled back
      {300, 800, 10, 20, -55, 20, 355, 200},     // wider than the clip view: x goes negative
  };
  for (const auto& c : cases) {
    const ViewFrame f = pipViewFrame(800, c.clipW, c.clipH, 1280, 720, c.x, c.y);
    EXPECT_EQ(f.x, c.wantX);
    EXPECT_EQ(f.y, c.wantY);
    EXPECT_EQ(f.width, c.wantW);
    EXPECT_EQ(f.height, c.wantH);
  }
}
