#pragma once
#include <QImage>
#include <QSizeF>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QPainter;
class QSvgRenderer;

namespace platform {

// A picture that can be drawn at any size: a vector image of the resources, or a bitmap whose
// size in points equals its size in pixels. Copies share the picture.
class Image {
 public:
  Image() = default;
  explicit Image(QImage bitmap);
  // A bitmap whose maker knows whether it is fully transparent: isTransparent() answers
  // without looking at (and paging in) its pixels.
  static Image bitmapKnownTransparent(QImage bitmap, bool transparent);

  // The resource image of that name: "<name>.svg", else "<name>.png"; a null image when
  // neither exists.
  static Image named(const std::string& name);

  bool isNull() const;
  QSizeF size() const;
  bool isBitmap() const { return !bitmap_.isNull(); }
  // A bitmap without alpha: it hides whatever lies under it.
  bool isOpaque() const { return !bitmap_.isNull() && !bitmap_.hasAlphaChannel(); }
  // A bitmap whose every pixel is fully transparent: drawing it shows nothing.
  bool isTransparent() const;
  // A vector image is rendered once per pixel size and kept, so drawing it again (every repaint
  // of a button) only copies pixels.
  void draw(QPainter& painter, const QRectF& target) const;
  // A bitmap of the given pixel size (the natural size when empty).
  QImage toImage(QSize pixels = {}) const;
  // The same picture, identity kept: two images are equal when they share one picture.
  bool operator==(const Image& other) const { return svg_ == other.svg_ && bitmapKey() == other.bitmapKey(); }
  // Names a bitmap's pixels as they stand (QImage::cacheKey: it changes whenever they are
  // written); 0 for a vector image or none.
  qint64 bitmapKey() const { return bitmap_.isNull() ? 0 : bitmap_.cacheKey(); }

 private:
  QImage rendered(QSize pixels) const;

  // Renderings of the vector image by pixel size, shared by the copies of this image.
  struct Renderings {
    std::mutex lock;
    std::map<std::pair<int, int>, QImage> bySize;
  };
  std::shared_ptr<QSvgRenderer> svg_;
  std::shared_ptr<Renderings> renderings_;
  std::optional<bool> knownTransparent_;
  QImage bitmap_;
};

}  // namespace platform
