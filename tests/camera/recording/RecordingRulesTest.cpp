/*
 * Checks the recording rules as pure functions: numbers go in, settings come out, with no camera,
 * file or event loop involved. Bit rates and picture sizes run as parameterized tests, where each
 * row of a table becomes a test of its own. The audio, file type and duration rules are checked in
 * plain tests that also try values at or past the edges of the range. The tests share no state, so
 * they can run in any order.
 */
#include "camera/recording/RecordingRules.h"

#include <gtest/gtest.h>

struct BitRateCase {
  int width, height;
  std::int64_t bitsPerSecond;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BitRateCase; without it a failure would show the case as raw bytes.
void PrintTo(const BitRateCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class RecordingBitRate : public ::testing::TestWithParam<BitRateCase> {};

TEST_P(RecordingBitRate, IsSixBitsAPixel) {
  const auto c = GetParam();
  EXPECT_EQ(recordingVideoBitRate({c.width, c.height}), c.bitsPerSecond);
  // The settings must carry the same rate as the function gives alone: 640 x 480 is 307200 pixels,
  // times 6 is 1843200.
  EXPECT_EQ(recordingVideoSettings({c.width, c.height}).averageBitRate, c.bitsPerSecond);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RecordingBitRate,
                         ::testing::Values(BitRateCase{1920, 1080, 12'441'600}, BitRateCase{1080, 1920, 12'441'600},
                                           BitRateCase{640, 480, 1'843'200}, BitRateCase{4192, 3104, 78'071'808}),
                         [](const auto& info) {
                           // Test names must be unique and made of letters, digits and
                           // underscores; having both sides in the name tells 1920x1080 from
                           // 1080x1920.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(RecordingVideoSettings, SquarePixelsAndAKeyFrameEveryThirtyPictures) {
  const auto s = recordingVideoSettings({1280, 720});
  EXPECT_EQ(s.width, 1280);
  EXPECT_EQ(s.height, 720);
  EXPECT_EQ(s.maxKeyFrameInterval, 30);
  EXPECT_EQ(s.pixelAspectHorizontalSpacing, 1);
  EXPECT_EQ(s.pixelAspectVerticalSpacing, 1);
}

struct SizeCase {
  bool softwareRotate;
  long rotateIndex;
  RecordingSize expected;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << (c.softwareRotate ? "software" : "camera") << " rotation " << c.rotateIndex;
}

class RecordingSizeOf1080p : public ::testing::TestWithParam<SizeCase> {};

// Indexes 1 and 3 swap the sides, but 5 does not, so a rule based on odd numbers or on the
// remainder by 4 would fail here.
TEST_P(RecordingSizeOf1080p, SwapsOnlyForAQuarterTurnInSoftware) {
  const auto c = GetParam();
  EXPECT_EQ(recordingSize(1920, 1080, c.softwareRotate, c.rotateIndex), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rotations, RecordingSizeOf1080p,
                         ::testing::Values(SizeCase{true, 0, {1920, 1080}}, SizeCase{true, 1, {1080, 1920}},
                                           SizeCase{true, 2, {1920, 1080}}, SizeCase{true, 3, {1080, 1920}},
                                           SizeCase{true, 4, {1920, 1080}}, SizeCase{true, 5, {1920, 1080}},
                                           SizeCase{false, 1, {1920, 1080}}, SizeCase{false, 3, {1920, 1080}}),
                         [](const auto& info) {
                           return std::string(info.param.softwareRotate ? "Software" : "Camera") + "Index" +
                                  std::to_string(info.param.rotateIndex);
                         });

TEST(RecordingAudio, VideoQualityChoosesTheSampleRate) {
  EXPECT_EQ(recordingAudioSampleRate(0), 22050);
  EXPECT_EQ(recordingAudioSampleRate(1), 22050);
  EXPECT_EQ(recordingAudioSampleRate(2), 44100);
  EXPECT_EQ(recordingAudioSampleRate(7), 44100);
  // Values outside the known qualities, here -1 and 7, get the higher rate instead of an error.
  EXPECT_EQ(recordingAudioSampleRate(-1), 44100);
  const auto s = recordingAudioSettings(0);
  EXPECT_EQ(s.channelCount, 2);
  EXPECT_EQ(s.bitRatePerChannel, 64000);
}

TEST(RecordingFileType, OnlyZeroAndOneAreMovieFormats) {
  EXPECT_EQ(recordingFileType(0), platform::media::AssetFileType::QuickTimeMovie);
  EXPECT_EQ(recordingFileType(1), platform::media::AssetFileType::MPEG4);
  // An unknown index gives an empty result, which callers must check before using the type.
  EXPECT_FALSE(recordingFileType(2));
  EXPECT_FALSE(recordingFileType(-1));
}

TEST(RecordingDuration, ShowsHoursMinutesAndSeconds) {
  // 3725 is 1 x 3600 + 2 x 60 + 5; each part is padded to two digits.
  EXPECT_EQ(displayRecordingDuration(3725), "01:02:05");
  EXPECT_EQ(displayRecordingDuration(59), "00:00:59");
  EXPECT_EQ(displayRecordingDuration(0), "00:00:00");
  EXPECT_EQ(displayRecordingDuration(60), "00:01:00");
  EXPECT_EQ(displayRecordingDuration(36000), "10:00:00");
}
