#pragma once

// The arithmetic of the live picture: how the turned frame is scaled for the fit, one-to-one
// and zoom views, and where it lies on the canvas that every annotation is measured in.

enum PreviewStatus : long { PreviewStatus_Fit = 0, PreviewStatus_1by1 = 1, PreviewStatus_Zoom = 2 };

struct PictureSize {
  int width = 0;
  int height = 0;
};

// The frame size after the orientation index: a quarter turn (1 or 3) swaps the sides.
PictureSize orientedSize(int width, int height, long rotateIndex);

// min(Wc / W0, Hc / H0) in single precision.
float fitValue(int clipWidth, int clipHeight, int pictureWidth, int pictureHeight);

// The canvas grows with the zoom; its three annotation layers are canvas-size RGBA images. The
// zoom is held where the canvas stays within these limits, so that a deep zoom of a large
// picture cannot ask for gigabytes per layer.
inline constexpr int kMaxCanvasSide = 16384;
inline constexpr double kMaxCanvasPixels = 64.0 * 1024 * 1024;

// The largest zoom whose canvas fits the limits above for this clip view and picture.
float largestZoomWithinCanvasBudget(int clipWidth, int clipHeight, int pictureWidth, int pictureHeight);

// The zoom the frame is drawn with, which is also stored back as the zoom value: fit in the fit
// view, 1 at one-to-one; in the zoom view the stored value held to at most 6 (and the canvas
// budget), then to at least 1 when the fit is above 1, else to at least the fit.
float effectiveZoom(long previewStatus, float storedZoom, float fit, float largestZoom);

// A rectangle with its origin at the bottom-left, y up.
struct CanvasRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool contains(double px, double py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

// The canvas: the scaled picture (w x h, real) centred on black with half the clip view as
// margin: (Wc + trunc w) x (Hc + trunc h) pixels, the picture's lower-left corner at
// (Wc div 2, Hc div 2).
struct CanvasGeometry {
  int width = 0;
  int height = 0;
  CanvasRect picture;  // where the picture lies, origin bottom-left
};
CanvasGeometry canvasFor(int clipWidth, int clipHeight, double pictureWidth, double pictureHeight);
