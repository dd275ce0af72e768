#pragma once
#include <QImage>
#include <opencv2/core.hpp>

#include "annotation/layers/LayerRegion.h"
#include "annotation/layers/ShownLayerImage.h"
#include "annotation/raster/CatmullRomSpline.h"

// A layer that is cleared and drawn again at every pointer event of a gesture (the
// painting-object layer, the ink layer, the mask and spotlight layer). Instead of a new image
// each time, the buffer is kept while it still is the layer and has the size, and only the area
// that the last drawing reached is cleared: the layer holds its background everywhere else
// already. Its displayable image is likewise brought up to date only where the layer was cleared
// or drawn, and whether it shows anything is found by looking there alone.
class PaintingLayerReuse {
 public:
  // Makes `layer` hold `background` everywhere at `size` (width x height), reusing its buffer
  // when this handed it out last with the same background; otherwise `layer` becomes a new image.
  void clearForDrawing(cv::Mat& layer, cv::Size size, const cv::Scalar& background = cv::Scalar::all(0));
  // Where the drawing just made on the layer lies; nothing outside it was touched.
  void drewWithin(const LayerRegion& area);
  // The displayable image of `layer` (the pixels of layerImage), what changed since the image
  // handed out before and whether it shows anything.
  LayerImageStep image(const cv::Mat& layer);

 private:
  bool isClear(const cv::Mat& layer) const;

  // Held so that its address identifies it: no other image can be given the same pixels.
  cv::Mat given_;
  cv::Scalar background_;
  LayerRegion dirty_;  // the layer holds background_ everywhere outside it
  LayerRegion changedSinceImage_;
  ShownLayerImage shown_;
};

// The pixels that a stroke drawn through `spline` (control points already added) with
// `segments` segments of the given thickness can reach, anti-aliased edges included.
cv::Rect splineStrokeBounds(const CatmullRomSpline& spline, int segments, int thickness);
// The same pixels, as the band of tiles the stroke runs through.
LayerRegion splineStrokeArea(const CatmullRomSpline& spline, int segments, int thickness);
