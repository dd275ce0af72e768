#include <gtest/gtest.h>

#include "camera/preview/ViewCommands.h"

TEST(ViewCommands, ZoomStepsBySinglePrecisionTwoTenths) {
  EXPECT_EQ(zoomAfterStep(0.75f, +1), 0.75f + 0.2f);
  EXPECT_EQ(zoomAfterStep(1.0f, -1), 1.0f + (-0.2f));
  EXPECT_EQ(zoomAfterStep(6.0f, +1), 6.2f);  // unbounded until the next frame
}

TEST(ViewCommands, AStoredFrameZoomKeepsTheStepsMadeWhileItRendered) {
  const struct {
    float drawnFrom, drawn, current, expected;
  } cases[] = {
      {0.5f, 0.75f, 0.5f, 0.75f},   // nothing came in between: the drawn zoom is stored
      {0.5f, 0.75f, 0.7f, 0.95f},   // a zoom-in from the fit view counts from the fit
      {6.2f, 6.0f, 6.0f, 5.8f},     // a zoom-out after a step beyond 6 counts from 6
      {3.0f, 3.0f, 3.4f, 3.4f},     // two zoom-ins within the bounds
  };
  for (const auto& c : cases) {
    std::atomic<float> zoom{c.current};
    storeDrawnZoom(zoom, c.drawnFrom, c.drawn);
    EXPECT_NEAR(zoom.load(), c.expected, 1e-5) << c.drawnFrom << " " << c.drawn << " " << c.current;
  }
}

TEST(ViewCommands, FreezeFollowsTheCameraClass) {
  const struct {
    const char* command;
    const char* euClass;
    bool current, expected;
  } cases[] = {
      {"1", "R7N", true, false},      {"1", "R7M", false, true},     {"1", "R3M", false, true},
      {"1", "INVALID", true, true},   {"1", "INVALID", false, false}, {"0", "R7M", true, false},
      {"0", "INVALID", true, false},  {"", "R3M", true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(softwareFreezeAfterCommand(c.command, c.euClass, c.current), c.expected)
        << c.command << " " << c.euClass << " " << c.current;
}
