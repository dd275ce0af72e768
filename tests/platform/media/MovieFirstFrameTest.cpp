/*
 * Checks the still picture that movieFirstFrame takes from a movie, scaled to fit a given box.
 * Each test writes its own input into the home folder, mostly clips generated from an ffmpeg
 * source string, then looks at the returned buffer's size, pixels or absence. Expected pixels come
 * from a frame extracted separately to a PNG, or from a clip of one known colour.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/foundation/Paths.h"
#include "platform/media/FourCC.h"
#include "platform/media/ffmpeg/MovieFirstFrame.h"
#include "support/MediaFiles.h"

using namespace platform::media;

namespace {

// Wraps the buffer's memory without copying, so the Mat is valid only while the buffer lives.
// Passing bytesPerRow as the step keeps rows aligned when they are padded; the const_cast is there
// because cv::Mat takes a mutable pointer.
cv::Mat asMat(const PixelBuffer& buffer) {
  return cv::Mat(buffer.height(), buffer.width(), CV_8UC4, const_cast<std::uint8_t*>(buffer.baseAddress()),
                 buffer.bytesPerRow());
}

}  // namespace

struct FittedSize {
  const char* source;
  int maxWidth, maxHeight;
  int width, height;
};

void PrintTo(const FittedSize& c, std::ostream* out) {
  *out << c.source << " in " << c.maxWidth << "x" << c.maxHeight;
}

class MovieFirstFrameSize : public ::testing::TestWithParam<FittedSize> {};

TEST_P(MovieFirstFrameSize, FitsTheBoxWithTheShapeKeptAndNeverEnlarges) {
  const FittedSize c = GetParam();
  const std::string movie = platform::homeFolder() + "/clip.mp4";
  ASSERT_TRUE(makeTestMovie(movie, c.source));
  std::shared_ptr<PixelBuffer> frame = movieFirstFrame(movie, c.maxWidth, c.maxHeight);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->pixelFormatType(), kPixelFormatBGRA);
  EXPECT_EQ(frame->width(), c.width);
  EXPECT_EQ(frame->height(), c.height);
}

// In the last case both ratios are 10 (640 / 64 and 480 / 48), so only the ban on enlarging keeps
// it at 64 x 48.
INSTANTIATE_TEST_SUITE_P(Sizes, MovieFirstFrameSize,
                         ::testing::Values(
                             // 96 / 320 = 0.3 is the smaller ratio: 96 x 54.
                             FittedSize{"testsrc=size=320x180:rate=10", 96, 72, 96, 54},
                             // 72 / 240 = 0.3: 48 x 72 for an upright picture.
                             FittedSize{"testsrc=size=160x240:rate=10", 96, 72, 48, 72},
                             FittedSize{"testsrc=size=64x48:rate=10", 640, 480, 64, 48}));

TEST(MovieFirstFrame, IsTheFirstPictureAsFfmpegItselfDecodesIt) {
  const std::string home = platform::homeFolder();
  const std::string movie = home + "/clip.mov";
  ASSERT_TRUE(makeTestMovie(movie, "testsrc=size=320x240:rate=10"));
  ASSERT_TRUE(extractFirstFrame(movie, 160, 120, home + "/first.png"));
  const cv::Mat reference = cv::imread(home + "/first.png", cv::IMREAD_COLOR);
  ASSERT_FALSE(reference.empty());

  std::shared_ptr<PixelBuffer> frame = movieFirstFrame(movie, 160, 120);
  ASSERT_NE(frame, nullptr);
  cv::Mat ours;
  cv::cvtColor(asMat(*frame), ours, cv::COLOR_BGRA2BGR);
  // absdiff throws on mismatched sizes, so this has to stop the test first.
  ASSERT_EQ(ours.size(), reference.size());
  cv::Mat difference;
  cv::absdiff(ours, reference, difference);
  const cv::Scalar mean = cv::mean(difference);
  // The limit is on the sum, 18 over three channels, so one channel may exceed 6 if the others
  // stay lower.
  EXPECT_LT(mean[0] + mean[1] + mean[2], 3 * 6.0) << "mean difference per channel over 6 levels";
}

TEST(MovieFirstFrame, ASolidColourMovieGivesThatColour) {
  const std::string movie = platform::homeFolder() + "/red.mp4";
  ASSERT_TRUE(makeTestMovie(movie, "color=c=red:size=320x240:rate=10"));
  std::shared_ptr<PixelBuffer> frame = movieFirstFrame(movie, 32, 24);
  ASSERT_NE(frame, nullptr);
  // Pixel (16, 12) is the middle of a 32 x 24 picture; at 4 bytes a pixel it starts 64 bytes into
  // its row.
  const std::uint8_t* centre = frame->row(12) + 16 * 4;
  EXPECT_LT(centre[0], 20);   // blue
  EXPECT_LT(centre[1], 20);   // green
  EXPECT_GT(centre[2], 230);  // red
  EXPECT_EQ(centre[3], 255);  // opaque
}

TEST(MovieFirstFrame, FilesWithoutVideoGiveNothing) {
  const std::string home = platform::homeFolder();
  std::ofstream(home + "/broken.mp4") << "this is not a movie";
  EXPECT_EQ(movieFirstFrame(home + "/broken.mp4", 96, 72), nullptr);
  EXPECT_EQ(movieFirstFrame(home + "/missing.mov", 96, 72), nullptr);
  ASSERT_TRUE(makeTestMovie(home + "/tiny.mp4", "testsrc=size=64x48:rate=10"));
  // The movie itself is valid here, so the null comes from the zero width.
  EXPECT_EQ(movieFirstFrame(home + "/tiny.mp4", 0, 72), nullptr);
}
