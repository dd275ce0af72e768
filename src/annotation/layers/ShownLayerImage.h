#pragma once
// Owns the two displayable images of one layer that is redrawn in small areas; used only by the
// thread that draws that layer (the main thread for the painting, disappearing-ink and overlay
// layers).
#include <QImage>
#include <QRegion>
#include <opencv2/core.hpp>

#include "annotation/layers/LayerRegion.h"

// One displayable image of a layer as it is handed to the layer's view, with what lets the view
// look at no more than what changed.
struct LayerImageStep {
  QImage image;            // the pixels of layerImage(layer)
  qint64 previousKey = 0;  // cacheKey() of the image handed out before this one (0: none)
  QRegion changed;         // where `image` differs from that one
  bool clear = false;      // no pixel of `image` shows, as the layer's drawer knows
};

// The displayable image of a layer (the pixels of layerImage), kept up to date by copying only
// what changed. Two images take turns: the view still shows the one handed out last while the
// other is brought up to date, so neither changes under its reader. An image is written in
// place only when nobody else holds it any more; otherwise, and whenever the layer is another
// buffer or another size than last time, the whole layer is copied into a new image, unless the
// layer was announced as a new blank one.
class ShownLayerImage {
 public:
  // `changed`: everything drawn or cleared on `layer` since the last call (outside the layer
  // is ignored). `clear`: the layer is fully transparent.
  LayerImageStep update(const cv::Mat& layer, const LayerRegion& changed, bool clear);
  // `layer` is new and fully transparent (fresh zero pages): its images start blank the same
  // way, so only what is drawn on it is ever copied.
  void adoptBlankLayer(const cv::Mat& layer);

 private:
  // Held so that its address identifies it: no other layer can be given the same pixels.
  cv::Mat layer_;
  QImage images_[2];
  LayerRegion behind_[2];  // where each image still differs from the layer
  bool blankStart_ = false;  // a missing image starts blank (the layer was adopted blank)
  int next_ = 0;
  qint64 lastKey_ = 0;  // the image handed out last
};
