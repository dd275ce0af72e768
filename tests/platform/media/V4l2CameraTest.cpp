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
