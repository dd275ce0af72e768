#include <gtest/gtest.h>

#include <cerrno>

#include "platform/media/alsa/AlsaMicrophone.h"

using namespace platform::media;
using namespace platform::media::alsa;

TEST(AlsaMicrophone, AReadThatFailsOnAGoneCardIsADisconnectedMicrophone) {
  struct Case {
    int error;
    bool cardStillPresent;
    CaptureErrorCode code;
  };
  const Case cases[] = {
      {-ENODEV, true, CaptureErrorCode::DeviceWasDisconnected},   // the driver says so first
      {-EBADFD, false, CaptureErrorCode::DeviceWasDisconnected},  // the card already gone
      {-EIO, false, CaptureErrorCode::DeviceWasDisconnected},
      {-EIO, true, CaptureErrorCode::Unknown},                    // a fault of a card still there
      {-EPIPE, true, CaptureErrorCode::Unknown},                  // an overrun that could not be recovered
  };
  for (const auto& c : cases)
    EXPECT_EQ(microphoneFailureCode(c.error, c.cardStillPresent), c.code) << c.error << " " << c.cardStillPresent;
}

TEST(AlsaMicrophone, TheCardOfAPcmNameIsItsCardArgument) {
  EXPECT_EQ(cardOfPcmName("plughw:CARD=Glintframe,DEV=0"), "Glintframe");
  EXPECT_EQ(cardOfPcmName("plughw:CARD=PCH"), "PCH");
  EXPECT_EQ(cardOfPcmName("default"), "");
}
