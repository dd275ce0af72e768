/*
 * Turns a drawn layer into a test result by holding it against a stored PNG, or into a new PNG
 * when updating. Files hold BGRA and layers RGBA, so channels are swapped on the way out and back
 * in. Unreadable files and unequal sizes or types fail before pixels are compared; the failure
 * message then counts the differing pixels and locates the first.
 */
#include <gtest/gtest.h>

#include "annotation/GoldenLayer.h"

#include <cstdlib>
#include <cstring>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

constexpr int kEdgeTolerance = 4;

std::string goldenPath(const std::string& name) {
  return std::string(ANNOTATION_GOLDEN_DIR) + "/" + name + ".png";
}

// The colour's doubles are rounded and clamped to 0..255 as they become bytes, so 300 matches 255.
bool isSolid(const cv::Vec4b& px, const cv::Scalar& color) {
  for (int c = 0; c < 4; ++c)
    if (px[c] != cv::saturate_cast<uchar>(color[c])) return false;
  return true;
}

}  // namespace

::testing::AssertionResult matchesGolden(const cv::Mat& layer, const std::string& name,
                                         const cv::Scalar& solidColor) {
  const char* update = std::getenv("VZ_UPDATE_GOLDENS");
  if (update && std::strcmp(update, "1") == 0) {
    cv::Mat bgra;
    cv::cvtColor(layer, bgra, cv::COLOR_RGBA2BGRA);
    if (!cv::imwrite(goldenPath(name), bgra))
      return ::testing::AssertionFailure() << "cannot write " << goldenPath(name);
    return ::testing::AssertionSuccess();
  }
  // Unchanged reading keeps the alpha channel; the default would drop it and yield three channels.
  const cv::Mat bgra = cv::imread(goldenPath(name), cv::IMREAD_UNCHANGED);
  if (bgra.empty() || bgra.type() != CV_8UC4)
    return ::testing::AssertionFailure() << "no RGBA golden at " << goldenPath(name);
  cv::Mat golden;
  cv::cvtColor(bgra, golden, cv::COLOR_BGRA2RGBA);
  // Must precede the loop, whose at<cv::Vec4b> reads the layer at the golden's coordinates.
  if (golden.size() != layer.size() || layer.type() != CV_8UC4)
    return ::testing::AssertionFailure() << "layer " << layer.cols << "x" << layer.rows
                                         << " differs in size or type from " << name;
  int mismatches = 0;
  std::string first;
  for (int y = 0; y < golden.rows; ++y)
    for (int x = 0; x < golden.cols; ++x) {
      const auto want = golden.at<cv::Vec4b>(y, x);
      const auto got = layer.at<cv::Vec4b>(y, x);
      const bool exact = want == cv::Vec4b(0, 0, 0, 0) || isSolid(want, solidColor);
      for (int c = 0; c < 4; ++c) {
        const int diff = std::abs(int(want[c]) - int(got[c]));
        // On an edge pixel, 200 against 204 passes and 205 counts as a mismatch.
        if (diff > (exact ? 0 : kEdgeTolerance)) {
          if (mismatches++ == 0)
            first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                    std::to_string(c) + ": " + std::to_string(got[c]) + " instead of " +
                    std::to_string(want[c]);
          // One bad channel settles the pixel, so mismatches counts pixels, not channels.
          break;
        }
      }
    }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " pixels differ from " << name
                                       << ", first at " << first;
}
