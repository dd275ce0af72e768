#include "annotation/layers/ImageLayers.h"

#include "platform/ui/ImageView.h"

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

namespace {

const QString kClearKey = QStringLiteral("clear layer");

}  // namespace

QImage clearLayerImage(const cv::Mat& layer) {
  if (layer.empty() || layer.type() != CV_8UC4) return {};
  auto* kept = new cv::Mat(layer);
  QImage image(
      kept->data, kept->cols, kept->rows, static_cast<qsizetype>(kept->step[0]), QImage::Format_ARGB32_Premultiplied,
      [](void* mat) { delete static_cast<cv::Mat*>(mat); }, kept);
  image.setText(kClearKey, QStringLiteral("1"));
  return image;
}

bool isClearLayerImage(const QImage& image) { return !image.isNull() && image.text(kClearKey) == QLatin1String("1"); }

platform::Image layerViewImage(const QImage& image) {
  return isClearLayerImage(image) ? platform::Image::bitmapKnownTransparent(image, true) : platform::Image(image);
}

void showLayerImage(platform::ImageView* view, const QImage& image, const LayerImageStep& step) {
  if (!view) return;
  if (image.isNull() || step.image.cacheKey() != image.cacheKey()) {
    view->setImage(layerViewImage(image));
    return;
  }
  view->setImage(platform::Image::bitmapKnownTransparent(image, step.clear), step.changed, step.previousKey);
}

QImage layerImage(const cv::Mat& layer) {
  if (layer.empty() || layer.depth() != CV_8U) return {};
  QImage::Format format;
  switch (layer.channels()) {
    case 4: format = QImage::Format_RGBA8888; break;  // straight alpha, as the layer holds it
    case 1: format = QImage::Format_Grayscale8; break;
    default: return {};
  }
  const QImage view(layer.data, layer.cols, layer.rows, static_cast<qsizetype>(layer.step[0]), format);
  // Four channels are premultiplied here, once per change of the layer, so painting the image
  // blends it as it stands instead of converting it at every paint. The conversion (or copy())
  // also detaches the image from the layer's bytes.
  if (format == QImage::Format_RGBA8888) return view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return view.copy();
}
