/*
 * Converts a layer to a QImage by copying only what changed. Two images take turns, and each has
 * its own rectangle of changes it has not received, because a change reaches one image per call.
 * Another layer or an unsupported one drops both images.
 */
#include "annotation/ShownLayerImage.h"

#include <cstring>

#include "annotation/ImageLayers.h"

QImage ShownLayerImage::update(const cv::Mat& layer, cv::Rect changed) {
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
    behind_[0] = behind_[1] = cv::Rect();
  }
  changed &= cv::Rect(0, 0, layer.cols, layer.rows);
  behind_[0] |= changed;
  behind_[1] |= changed;

  QImage& image = images_[next_];
  cv::Rect& behind = behind_[next_];
  next_ ^= 1;
  // An image still shared elsewhere is replaced, because scanLine would first copy all of it.
  if (image.isNull() || !image.isDetached()) {
    image = layerImage(layer);
    behind = cv::Rect();
    return image;
  }
  if (!behind.empty()) {
    const std::size_t rowBytes = static_cast<std::size_t>(behind.width) * 4;
    for (int y = behind.y; y < behind.y + behind.height; ++y)
      std::memcpy(image.scanLine(y) + behind.x * 4, layer.ptr(y) + behind.x * 4, rowBytes);
    behind = cv::Rect();
  }
  return image;
}
