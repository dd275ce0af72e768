#pragma once
#include <cstdint>

#include <opencv2/core.hpp>

#include "platform/media/PixelBuffer.h"

namespace platform::media::simulated {

// The moving picture a simulated camera shows. The still part is drawn once per size; each
// frame copies it and draws only what moves (a pointer, a sweeping bar, the clock).
class SyntheticPicture {
 public:
  enum class Scene {
    DocumentPage,  // a page of text lines with a ruler and a colour chart, on a desk
    ColourBars,    // a webcam's test picture
  };

  SyntheticPicture(Scene scene, int width, int height);

  int width() const { return still_.cols; }
  int height() const { return still_.rows; }

  // Draws the picture seen after `seconds` of streaming into target (of this size).
  void render(PixelBuffer& target, double seconds, std::int64_t frameNumber) const;

 private:
  void drawDocumentPage();
  void drawColourBars();

  cv::Mat still_;  // BGRA
  double scale_;   // drawing sizes are given for a 1280-pixel-wide picture
};

}  // namespace platform::media::simulated
