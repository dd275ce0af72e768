#include "camera/preview/RecorderPicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "camera/preview/PreviewRenderer.h"
#include "platform/media/FourCC.h"

using platform::media::PixelBuffer;

namespace {

const cv::Scalar kRed(0, 0, 255, 255), kBlue(255, 0, 0, 255);

std::shared_ptr<const PixelBuffer> frame(int width, int height, cv::Scalar colour) {
  auto buffer = PixelBuffer::create(width, height, platform::media::kPixelFormatBGRA);
  matOverPixelBuffer(*buffer).setTo(colour);
  return buffer;
}

cv::Vec4b pixel(const PixelBuffer& buffer, cv::Point at) { return matOverPixelBuffer(buffer).at<cv::Vec4b>(at); }

}  // namespace

TEST(RecorderPicture, MergesThePipIntoTheCornerOfItsPositionAndLeavesTheFrameAlone) {
  const auto main = frame(1920, 1080, kRed);
  const cv::Mat pip(270, 480, CV_8UC4, kBlue);
  const struct {
    int position;
    cv::Point inside, outside;  // top-left based
  } cases[] = {
      {1, {10, 1070}, {10, 10}},     // bottom-left
      {2, {10, 10}, {10, 1070}},     // top-left
      {3, {1910, 10}, {10, 10}},     // top-right
      {4, {1910, 1070}, {1910, 10}}, // bottom-right
      {9, {10, 1070}, {1910, 10}},   // any other: bottom-left
  };
  RecorderPictureMaker maker;
  for (const auto& c : cases) {
    const auto merged = maker.make(main, 0, pip, c.position);
    EXPECT_EQ(pixel(*merged, c.inside)[0], 255) << c.position;
    EXPECT_EQ(pixel(*merged, c.outside)[0], 0) << c.position;
  }
  EXPECT_EQ(pixel(*main, {10, 10})[0], 0);
  EXPECT_EQ(pixel(*main, {10, 1070})[0], 0);
}

TEST(RecorderPicture, ATurnedFrameIsRecordedTurnedAtItsFullSize) {
  auto main = PixelBuffer::create(4, 2, platform::media::kPixelFormatBGRA);
  matOverPixelBuffer(*main).setTo(kRed);
  matOverPixelBuffer(*main).at<cv::Vec4b>(0, 0) = cv::Vec4b(255, 0, 0, 255);  // the top-left pixel is blue
  RecorderPictureMaker maker;
  // A quarter turn clockwise takes the top-left corner to the top-right.
  const auto turned = maker.make(main, 1, cv::Mat(), 3);
  ASSERT_EQ(turned->width(), 2);
  ASSERT_EQ(turned->height(), 4);
  EXPECT_EQ(pixel(*turned, {1, 0})[0], 255);
  EXPECT_EQ(pixel(*turned, {0, 0})[0], 0);
  // Upside down, the same size: the blue pixel ends bottom-left.
  const auto flipped = maker.make(main, 4, cv::Mat(), 3);
  ASSERT_EQ(flipped->width(), 4);
  EXPECT_EQ(pixel(*flipped, {0, 1})[0], 255);
}

TEST(RecorderPicture, AFrameWithNothingToTurnOrMergeIsRecordedWithoutACopy) {
  const auto main = frame(1920, 1080, kRed);
  RecorderPictureMaker maker;
  EXPECT_EQ(maker.make(main, 0, cv::Mat(), 3), main);
  // An index that turns nothing leaves the frame as taken too.
  EXPECT_EQ(maker.make(main, 7, cv::Mat(), 3), main);
  EXPECT_EQ(maker.make(nullptr, 1, cv::Mat(), 3), nullptr);
}

TEST(RecorderPicture, BuffersAreReusedButNeverOneThatIsStillHeld) {
  const auto red = frame(640, 480, kRed), blue = frame(640, 480, kBlue);
  RecorderPictureMaker maker;
  // Pictures let go at once, as a writer that keeps up does: a few buffers serve every frame
  // instead of a new one each (a 1080p picture is 8 MB to map and fault in).
  // Buffers are told apart by their owners, not addresses: a freed one's may come back.
  std::set<std::weak_ptr<const PixelBuffer>, std::owner_less<>> used;
  for (int i = 0; i < 30; ++i) used.insert(maker.make(i % 2 ? red : blue, 2, cv::Mat(), 3));
  EXPECT_LE(used.size(), 2u);
  // A picture the recorder or the writer still holds keeps what it showed.
  const auto held = maker.make(red, 2, cv::Mat(), 3);
  for (int i = 0; i < 5; ++i) EXPECT_NE(maker.make(blue, 2, cv::Mat(), 3), held);
  EXPECT_EQ(pixel(*held, {0, 0})[2], 255);
  EXPECT_EQ(pixel(*held, {0, 0})[0], 0);
}

TEST(RecorderPicture, BetweenRecordingsNoBufferIsKept) {
  RecorderPictureMaker maker;
  const std::weak_ptr<const PixelBuffer> written = maker.make(frame(640, 480, kRed), 1, cv::Mat(), 3);
  maker.release();
  EXPECT_TRUE(written.expired());
  // A picture the writer still holds stays its own until it lets go.
  const auto held = maker.make(frame(640, 480, kRed), 1, cv::Mat(), 3);
  maker.release();
  EXPECT_EQ(pixel(*held, {0, 0})[2], 255);
}
