/*
 * Pure integer and floating-point arithmetic for sizing and placing the small picture; nothing is
 * kept between calls.
 */
#include "camera/preview/PipGeometry.h"

#include <algorithm>

float pipMergeScale(int mainFormatHeight, int frameWidth, int frameHeight) {
  if (frameWidth <= 0 || frameHeight <= 0) return 0.0f;
  const int quarter = mainFormatHeight / 4;
  // The integer division drops the fraction, which can make the width decide the scale: for a main
  // height of 480 and a 1920 x 1080 frame, quarter is 120 and the width 213, so 213 / 1920
  // (0.1109) wins over 120 / 1080 (0.1111).
  const int widthAtQuarter = (quarter * frameWidth) / frameHeight;
  const float byWidth = static_cast<float>(widthAtQuarter) / static_cast<float>(frameWidth);
  const float byHeight = static_cast<float>(quarter) / static_cast<float>(frameHeight);
  return std::min(byWidth, byHeight);
}

MergeOrigin pipMergeOrigin(int mergePosition, double mainWidth, double mainHeight, double pipWidth,
                           double pipHeight) {
  switch (mergePosition) {
    case 2: return {0, mainHeight - pipHeight};
    case 3: return {mainWidth - pipWidth, mainHeight - pipHeight};
    case 4: return {mainWidth - pipWidth, 0};
    default: return {0, 0};
  }
}

ViewFrame pipViewFrame(int renderedClipHeight, int clipWidth, int clipHeight, int frameWidth,
                       int frameHeight, int currentX, int currentY) {
  ViewFrame frame;
  frame.height = renderedClipHeight / 4;
  frame.width = frameHeight > 0
                    ? static_cast<int>(static_cast<double>(frameWidth) * frame.height / frameHeight)
                    : 0;
  frame.x = std::max(currentX, 0);
  frame.y = std::max(currentY, 0);
  // The far edges are checked last, so a view wider than the clip view ends up at a negative x.
  if (frame.x + frame.width > clipWidth) frame.x = clipWidth - frame.width;
  // A view taller than the clip view gets a negative y: height 120 in a clip of 100 gives -20,
  // keeping the top edge visible.
  if (frame.y + frame.height > clipHeight) frame.y = clipHeight - frame.height;
  return frame;
}
