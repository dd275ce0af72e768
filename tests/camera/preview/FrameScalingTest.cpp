#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "camera/preview/FrameScaling.h"
#include "platform/media/FourCC.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/simulated/SyntheticPicture.h"

namespace {

using platform::media::simulated::SyntheticPicture;

// The simulated camera's page of small print, as a frame of that size.
cv::Mat documentPage(int width, int height) {
  auto frame = platform::media::PixelBuffer::create(width, height, platform::media::kPixelFormatBGRA);
  SyntheticPicture(SyntheticPicture::Scene::DocumentPage, width, height).render(*frame, 0.0, 0);
  return cv::Mat(height, width, CV_8UC4, frame->baseAddress(), frame->bytesPerRow()).clone();
}

}  // namespace

TEST(FrameDownscaler, SmallPrintStaysCloseToAFullAreaAverageAtAnyRatio) {
  const struct {
    cv::Size from, to;
  } cases[] = {
      {{4192, 3104}, {1458, 1080}},  // the large camera fitted into a full-HD view
      {{4192, 3104}, {700, 518}},
      {{1920, 1080}, {1458, 820}},   // less than half: bilinear only
      {{1920, 1080}, {607, 341}},
      {{1920, 1080}, {1080, 607}},   // the quarter-turned fit, before the turn
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    const cv::Mat page = documentPage(c.from.width, c.from.height);
    cv::Mat areaAverage, scaled;
    cv::resize(page, areaAverage, c.to, 0, 0, cv::INTER_AREA);
    FrameDownscaler().scale(page, scaled, c.to);
    ASSERT_EQ(scaled.size(), c.to);
    ASSERT_EQ(scaled.type(), CV_8UC4);
    EXPECT_GT(cv::PSNR(areaAverage, scaled), 32.0);
  }
}

TEST(FrameDownscaler, WholeHalvingsAreExactAverages) {
  const cv::Mat page = documentPage(1024, 768);
  // Each halving rounds its average once.
  for (const auto& [to, rounding] : {std::pair{cv::Size(512, 384), 1.0}, std::pair{cv::Size(256, 192), 2.0}}) {
    cv::Mat areaAverage, scaled;
    cv::resize(page, areaAverage, to, 0, 0, cv::INTER_AREA);
    FrameDownscaler().scale(page, scaled, to);
    cv::Mat diff;
    cv::absdiff(areaAverage, scaled, diff);
    double largest = 0;
    cv::minMaxLoc(diff.reshape(1), nullptr, &largest);
    EXPECT_LE(largest, rounding) << to;
  }
}

TEST(FrameDownscaler, AFlatPictureStaysFlatAndTheTargetBufferIsReused) {
  const cv::Mat flat(1081, 1917, CV_8UC4, cv::Scalar(12, 200, 77, 255));
  FrameDownscaler scaler;
  cv::Mat scaled;
  scaler.scale(flat, scaled, {401, 227});
  const uchar* buffer = scaled.data;
  scaler.scale(flat, scaled, {401, 227});
  EXPECT_EQ(scaled.data, buffer);
  cv::Mat diff;
  cv::absdiff(scaled, cv::Scalar(12, 200, 77, 255), diff);
  EXPECT_EQ(cv::countNonZero(diff.reshape(1)), 0);
}

// The PIP frame's merge copy and shown picture are made in one call: each is the picture a call
// of its own makes, whichever order the sizes come in, including one that shares no halving with
// the other and one larger than the frame.
TEST(FrameDownscaler, SeveralSizesAtOnceAreEachThePictureOfItsOwnScaling) {
  const cv::Mat page = documentPage(1280, 720);
  const std::vector<std::vector<cv::Size>> cases = {
      {{480, 270}, {417, 235}},  // the merge copy and the PIP view at 1600 x 1000: one halving shared
      {{355, 200}, {480, 270}},
      {{150, 84}, {1280, 720}},  // three halvings, and the frame's own size
      {{1440, 810}, {640, 360}},  // the merge copy of a 4K main picture is larger than the frame
  };
  for (const auto& sizes : cases) {
    FrameDownscaler together;
    std::vector<cv::Mat> pictures(sizes.size());
    std::vector<FrameDownscaler::Target> targets;
    for (std::size_t i = 0; i < sizes.size(); ++i) targets.push_back({&pictures[i], sizes[i]});
    together.scale(page, targets);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      cv::Mat alone;
      FrameDownscaler().scale(page, alone, sizes[i]);
      ASSERT_EQ(pictures[i].size(), sizes[i]);
      EXPECT_EQ(cv::norm(pictures[i], alone, cv::NORM_INF), 0) << sizes[i];
    }
  }
}
