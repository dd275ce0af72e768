#include <gtest/gtest.h>

#include <cerrno>

#include "platform/media/v4l2/V4l2Camera.h"

using namespace platform::media;
using platform::media::v4l2::streamFailureCode;

TEST(V4l2Camera, AStreamWhoseNodeWentAwayReportsADisconnectedDevice) {
  struct Case {
    int error;
    bool nodeStillPresent;
    CaptureErrorCode code;
  };
  const Case cases[] = {
      {ENODEV, true, CaptureErrorCode::DeviceWasDisconnected},  // unplugged, node not yet removed
      {EIO, false, CaptureErrorCode::DeviceWasDisconnected},    // node already removed
      {ENODEV, false, CaptureErrorCode::DeviceWasDisconnected},
      {EIO, true, CaptureErrorCode::Unknown},                   // a driver fault on a present camera
      {EINVAL, true, CaptureErrorCode::Unknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(streamFailureCode(c.error, c.nodeStillPresent), c.code) << c.error << " " << c.nodeStillPresent;
  // The code the capture recovery searches again on.
  EXPECT_EQ(static_cast<int>(streamFailureCode(ENODEV, true)), -11808);
}

TEST(V4l2Camera, AStreamCountsAsStoppedAfterThreeSecondsOrTenFrameIntervals) {
  struct Case {
    MediaTime interval;
    double seconds;
  };
  const Case cases[] = {
      {MediaTime::make(1, 30), 3.0},  // 10 intervals are a third of a second
      {MediaTime::make(1, 2), 5.0},   // a slow stream: ten of its frames
      {MediaTime::make(3, 10), 3.0},  // exactly three seconds either way
      {MediaTime::make(2, 1), 20.0},
      {MediaTime{}, 3.0},             // no rate known
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(platform::media::v4l2::stalledStreamSeconds(c.interval), c.seconds) << c.interval.seconds();
  // What the program's recovery takes for an unplugged camera.
  EXPECT_EQ(platform::media::CaptureError::stalledStream().code, CaptureErrorCode::DeviceWasDisconnected);
}
