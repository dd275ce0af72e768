#include <gtest/gtest.h>

#include "camera/preview/ViewCommands.h"

TEST(ViewCommands, ZoomStepsBySinglePrecisionTwoTenths) {
  EXPECT_EQ(zoomAfterStep(0.75f, +1), 0.75f + 0.2f);
  EXPECT_EQ(zoomAfterStep(1.0f, -1), 1.0f + (-0.2f));
  EXPECT_EQ(zoomAfterStep(6.0f, +1), 6.2f);  // unbounded until the next frame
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
