#include "annotation/layers/ShownLayerImage.h"

#include <cstring>

#include "annotation/layers/ImageLayers.h"

QImage ShownLayerImage::update(const cv::Mat& layer, const LayerRegion& changed) {
  if (layer.empty() || layer.type() != CV_8UC4) {
    layer_ = cv::Mat();
    images_[0] = images_[1] = QImage();
    return layerImage(layer);
  }
  const bool sameLayer = layer.data == layer_.data && layer.size() == layer_.size() &&
                         layer.step[0] == layer_.step[0];
  if (!sameLayer) {
    layer_ = layer;
    images_[0] = images_[1] = QImage();
    behind_[0].clear();
    behind_[1].clear();
  }
  behind_[0].add(changed);
  behind_[1].add(changed);

  QImage& image = images_[next_];
  LayerRegion& behind = behind_[next_];
  next_ ^= 1;
  if (image.isNull() || !image.isDetached()) {
    image = layerImage(layer);
    behind.clear();
    return image;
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
  return image;
}
