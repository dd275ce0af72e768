#include "annotation/layers/ImageLayers.h"

platform::Guarded<cv::Mat> matGridLinesLayer_Visualizer;
platform::Guarded<cv::Mat> matMaskHighlightLayer_Visualizer;
platform::Guarded<cv::Mat> matPaintingObj;
platform::Guarded<cv::Mat> matAllPaintObjsLayer;
platform::Guarded<cv::Mat> matDisappearInk;
platform::Guarded<cv::Mat> matSnapshotAnnotations;

bool putBackLayer(platform::Guarded<cv::Mat>& layer, const cv::Mat& taken, cv::Mat drawn) {
  // `taken` holds its buffer, so no other image can have the same address meanwhile.
  return layer.setIf(
      [&](const cv::Mat& current) { return current.data == taken.data && current.size == taken.size; },
      std::move(drawn));
}

QImage layerImage(const cv::Mat& layer) {
  if (layer.empty() || layer.depth() != CV_8U) return {};
  QImage::Format format;
  switch (layer.channels()) {
    case 4: format = QImage::Format_RGBA8888; break;
    case 1: format = QImage::Format_Grayscale8; break;
    default: return {};
  }
  const QImage view(layer.data, layer.cols, layer.rows, static_cast<qsizetype>(layer.step[0]), format);
  // copy() detaches the image from the layer's bytes.
  return view.copy();
}
