#pragma once
#include <QImage>
#include <opencv2/core.hpp>

#include "annotation/layers/LayerRegion.h"
#include "annotation/layers/ShownLayerImage.h"
#include "annotation/raster/CatmullRomSpline.h"

// The painting-object layer is cleared and drawn again at every pointer event of a drawing
// gesture. Instead of a new canvas-size image each time, the buffer is kept while it still is
// the layer and has the canvas size, and only the area that the last drawing reached is cleared:
// the layer is transparent everywhere else already. Its displayable image is likewise brought up
// to date only where the layer was cleared or drawn.
class PaintingLayerReuse {
 public:
  // Makes `layer` fully transparent at canvasSize (width x height), reusing its buffer when
  // this handed it out last; otherwise `layer` becomes a new image.
  void clearForDrawing(cv::Mat& layer, cv::Size canvasSize);
  // Where the drawing just made on the layer lies; nothing outside it was touched.
  void drewWithin(const LayerRegion& area);
  // The displayable image of `layer` (the pixels of layerImage).
  QImage image(const cv::Mat& layer);

 private:
  // Held so that its address identifies it: no other image can be given the same pixels.
  cv::Mat given_;
  LayerRegion dirty_;
  LayerRegion changedSinceImage_;
  ShownLayerImage shown_;
};

// The pixels that a stroke drawn through `spline` (control points already added) with
// `segments` segments of the given thickness can reach, anti-aliased edges included.
cv::Rect splineStrokeBounds(const CatmullRomSpline& spline, int segments, int thickness);
// The same pixels, as the band of tiles the stroke runs through.
LayerRegion splineStrokeArea(const CatmullRomSpline& spline, int segments, int thickness);
