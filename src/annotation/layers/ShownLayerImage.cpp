#include "annotation/layers/ShownLayerImage.h"

#include <cstring>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/ImageLayers.h"

namespace {

// A transparent premultiplied image on fresh zero pages: made without writing or reading a
// byte, and kept writable (the image owns the buffer).
QImage blankImage(cv::Size size) {
  auto* kept = new cv::Mat(makeCanvasLayer(size.width, size.height));
  return QImage(
      kept->data, kept->cols, kept->rows, static_cast<qsizetype>(kept->step[0]),
      QImage::Format_ARGB32_Premultiplied, [](void* mat) { delete static_cast<cv::Mat*>(mat); }, kept);
}

QRegion regionOf(const std::vector<cv::Rect>& rects) {
  std::vector<QRect> parts;
  parts.reserve(rects.size());
  for (const cv::Rect& r : rects) parts.emplace_back(r.x, r.y, r.width, r.height);
  QRegion region;
  // Runs of tiles, row after row of tiles: already the banded form a region is made of.
  if (!parts.empty()) region.setRects(parts.data(), static_cast<int>(parts.size()));
  return region;
}

}  // namespace

void ShownLayerImage::adoptBlankLayer(const cv::Mat& layer) {
  layer_ = layer;
  images_[0] = images_[1] = QImage();
  behind_[0].clear();
  behind_[1].clear();
  blankStart_ = true;
  // The first image of the new layer is compared with none: the one shown may differ anywhere.
  lastKey_ = 0;
}

LayerImageStep ShownLayerImage::update(const cv::Mat& layer, const LayerRegion& changed, bool clear) {
  LayerImageStep step;
  step.previousKey = lastKey_;
  step.clear = clear;
  if (layer.empty() || layer.type() != CV_8UC4) {
    layer_ = cv::Mat();
    images_[0] = images_[1] = QImage();
    step.image = layerImage(layer);
    lastKey_ = step.image.cacheKey();
    return step;
  }
  const QRect whole(0, 0, layer.cols, layer.rows);
  const bool sameLayer = layer.data == layer_.data && layer.size() == layer_.size() &&
                         layer.step[0] == layer_.step[0];
  if (!sameLayer) {
    layer_ = layer;
    images_[0] = images_[1] = QImage();
    behind_[0].clear();
    behind_[1].clear();
    blankStart_ = false;
  }
  behind_[0].add(changed);
  behind_[1].add(changed);

  QImage& image = images_[next_];
  LayerRegion& behind = behind_[next_];
  next_ ^= 1;
  // Consecutive images each hold the layer as it stood, so they differ where the layer changed
  // in between; an image from another layer may differ anywhere.
  step.changed = sameLayer ? regionOf(changed.rects(layer.size())) : QRegion(whole);
  if (image.isNull() && blankStart_) {
    image = blankImage(layer.size());
  } else if (image.isNull() || !image.isDetached()) {
    image = layerImage(layer);
    behind.clear();
    step.image = image;
    lastKey_ = image.cacheKey();
    return step;
  }
  // Each changed area goes through the same conversion as a whole image, so the image holds
  // exactly what layerImage would make of the layer.
  for (const cv::Rect& area : behind.rects(layer.size())) {
    const QImage part = layerImage(layer(area));
    const std::size_t rowBytes = static_cast<std::size_t>(area.width) * 4;
    for (int y = 0; y < area.height; ++y)
      std::memcpy(image.scanLine(area.y + y) + area.x * 4, part.constScanLine(y), rowBytes);
  }
  behind.clear();
  step.image = image;
  lastKey_ = image.cacheKey();
  return step;
}
