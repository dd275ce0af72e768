#pragma once
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/media/PixelBuffer.h"

namespace platform::media::simulated {

// The moving picture a simulated camera shows. The still part is drawn once per size; a frame
// is the still part with what moves (a pointer, a sweeping bar, the clock) drawn over it.
class SyntheticPicture {
 public:
  enum class Scene {
    DocumentPage,  // a page of text lines with a ruler and a colour chart, on a desk
    ColourBars,    // a webcam's test picture
  };

  SyntheticPicture(Scene scene, int width, int height);

  int width() const { return still_.cols; }
  int height() const { return still_.rows; }

  // Draws the picture seen after `seconds` of streaming into target (of this size); returns the
  // areas the moving parts cover.
  std::vector<cv::Rect> render(PixelBuffer& target, double seconds, std::int64_t frameNumber) const;

  // The same picture, drawn into a target that already holds an earlier frame whose moving
  // parts covered `earlier` (render's answer for it): only those areas are put back to the still
  // part, so a frame costs what moves rather than a copy of the whole picture, as a camera's
  // own frames cost the program nothing to make.
  std::vector<cv::Rect> renderOver(PixelBuffer& target, const std::vector<cv::Rect>& earlier, double seconds,
                                   std::int64_t frameNumber) const;

 private:
  void drawDocumentPage();
  void drawColourBars();
  std::vector<cv::Rect> drawMovingParts(PixelBuffer& target, double seconds, std::int64_t frameNumber) const;

  cv::Mat still_;  // BGRA
  double scale_;   // drawing sizes are given for a 1280-pixel-wide picture
};

}  // namespace platform::media::simulated
