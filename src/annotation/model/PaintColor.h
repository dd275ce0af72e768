#pragma once
#include <optional>

#include <opencv2/core.hpp>

// A drawing colour as the colour well gives it: red, green, blue and alpha, each 0 to 1.
struct PaintColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;
  friend bool operator==(const PaintColor&, const PaintColor&) = default;
};

// The four layer channels (red, green, blue, alpha on the 0-255 scale) of a colour, left
// unrounded: the drawing call rounds them into the pixel. An object without a colour paints
// (0, 0, 0, 0).
inline cv::Scalar layerChannels(const std::optional<PaintColor>& color) {
  if (!color) return cv::Scalar(0, 0, 0, 0);
  return cv::Scalar(color->red * 255.0, color->green * 255.0, color->blue * 255.0,
                    color->alpha * 255.0);
}
