/*
 * Measures how far a shown picture is from the first JPEG in the emulated camera's frame file, by
 * shrinking both to 192 by 108 and averaging the absolute grey difference over the top 84 rows.
 */
#include "EmulatedPage.h"

#include <fstream>
#include <iterator>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace {

// The first picture of the camera's stream, decoded by OpenCV.
cv::Mat firstFrame() {
  std::ifstream in(VZ_EMULATED_FRAMES, std::ios::binary);
  const std::vector<std::uint8_t> stream{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // FF D9 is JPEG's end-of-image marker; with i on the FF, i + 2 keeps both bytes.
  for (std::size_t i = 0; i + 1 < stream.size(); ++i)
    if (stream[i] == 0xFF && stream[i + 1] == 0xD9)
      return cv::imdecode(std::vector<std::uint8_t>(stream.begin(), stream.begin() + static_cast<long>(i) + 2),
                          cv::IMREAD_GRAYSCALE);
  return {};
}

}  // namespace

double greyDifferenceFromEmulatedPage(const cv::Mat& grey) {
  cv::Mat shown, expected;
  cv::resize(grey, shown, {192, 108}, 0, 0, cv::INTER_AREA);
  cv::resize(firstFrame(), expected, {192, 108}, 0, 0, cv::INTER_AREA);
  const cv::Rect page(0, 0, 192, 84);
  return cv::mean(cv::abs(shown(page) - expected(page)))[0];
}
