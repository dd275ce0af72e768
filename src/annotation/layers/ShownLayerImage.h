#pragma once
// Owns the two displayable images of one layer that is redrawn in small areas; used only by the
// thread that draws that layer (the main thread for the painting and disappearing-ink layers).
#include <QImage>
#include <opencv2/core.hpp>

#include "annotation/layers/LayerRegion.h"

// The displayable image of a layer (the pixels of layerImage), kept up to date by copying only
// what changed. Two images take turns: the view still shows the one handed out last while the
// other is brought up to date, so neither changes under its reader. An image is written in
// place only when nobody else holds it any more; otherwise, and whenever the layer is another
// buffer or another size than last time, the whole layer is copied into a new image.
class ShownLayerImage {
 public:
  // `changed`: everything drawn or cleared on `layer` since the last call (outside the layer
  // is ignored).
  QImage update(const cv::Mat& layer, const LayerRegion& changed);

 private:
  // Held so that its address identifies it: no other layer can be given the same pixels.
  cv::Mat layer_;
  QImage images_[2];
  LayerRegion behind_[2];  // where each image still differs from the layer
  int next_ = 0;
};
