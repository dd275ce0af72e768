#pragma once
// Enlarging the part of a zoomed picture that a paint exposes; main thread (the preview's paint).
#include <opencv2/core.hpp>

// Where an enlarged piece of the picture goes: its pixels, and the widget position of its
// top-left pixel. Drawn there unscaled, clipped to the exposed rectangle, it shows what drawing
// the whole picture bilinearly over its canvas rectangle would show there.
struct EnlargedPart {
  cv::Mat pixels;  // BGRA
  cv::Point origin;
};

// Rectangles in widget pixels: `target` is where the whole picture lies, `exposed` the part to
// paint (inside target). Only the source pixels under `exposed` are read and only a little more
// than `exposed` is written, so a deep zoom costs the visible part. Each pixel centre samples
// the picture at ((x - target.x + 0.5) * W / target.width - 0.5, likewise for y), as a scaled
// drawing of the whole picture does, to within half a widget pixel (the piece's whole-pixel
// placement). `into` is reused as the buffer when it fits.
EnlargedPart enlargeExposedPart(const cv::Mat& picture, cv::Rect target, cv::Rect exposed, cv::Mat& into);
