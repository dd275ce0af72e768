/*
 * Holds a picture as an SVG renderer or a QImage and draws it through QPainter. Lookup by name
 * tries the SVG first, then the PNG. Drawing a vector picture goes through a small cache of
 * renderings that copies of the image share under one lock, while a bitmap is drawn directly;
 * toImage renders a vector picture afresh, past that cache.
 */
#include "platform/ui/Image.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include "platform/foundation/ResourceBundle.h"

namespace platform {

Image::Image(QImage bitmap) : bitmap_(std::move(bitmap)) {}

Image Image::bitmapKnownTransparent(QImage bitmap, bool transparent) {
  Image image(std::move(bitmap));
  // A null bitmap keeps no recorded answer, so isTransparent gives false for it whatever the
  // caller passed.
  if (!image.bitmap_.isNull()) image.knownTransparent_ = transparent;
  return image;
}

Image Image::named(const std::string& name) {
  if (auto path = ResourceBundle::pathForResource(name, "svg")) {
    auto renderer = std::make_shared<QSvgRenderer>(QString::fromStdString(*path));
    if (renderer->isValid()) {
      Image image;
      image.svg_ = std::move(renderer);
      // rendered() dereferences this without a check, so it must be set wherever svg_ is.
      image.renderings_ = std::make_shared<Renderings>();
      return image;
    }
  }
  if (auto path = ResourceBundle::pathForResource(name, "png")) {
    QImage bitmap(QString::fromStdString(*path));
    if (!bitmap.isNull()) return Image(std::move(bitmap));
  }
  return {};
}

bool Image::isNull() const { return !svg_ && bitmap_.isNull(); }

QSizeF Image::size() const {
  if (svg_) return svg_->defaultSize();
  return bitmap_.size();
}

namespace {

// Views resize freely; a few sizes per image cover a button's looks, so more than this means
// sizes are passing through and the old renderings are dropped.
constexpr std::size_t kMaxRenderings = 8;

// Where the alpha byte of a pixel lies for the four-byte formats with alpha; -1 for others.
int alphaByteOffset(QImage::Format format) {
  switch (format) {
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied: return 3;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 3 : 0;
    default: return -1;
  }
}

}  // namespace

bool Image::isTransparent() const {
  if (knownTransparent_) return *knownTransparent_;
  if (svg_ || bitmap_.isNull() || !bitmap_.hasAlphaChannel()) return false;
  const int offset = alphaByteOffset(bitmap_.format());
  for (int y = 0; y < bitmap_.height(); ++y) {
    if (offset < 0) {
      for (int x = 0; x < bitmap_.width(); ++x)
        if (bitmap_.pixelColor(x, y).alpha() != 0) return false;
      continue;
    }
    const uchar* row = bitmap_.constScanLine(y);
    for (int x = 0; x < bitmap_.width(); ++x)
      if (row[x * 4 + offset] != 0) return false;
  }
  return true;
}

QImage Image::rendered(QSize pixels) const {
  // Held through the rendering as well, so copies asking for the same new size at once render it
  // only once.
  std::lock_guard guard(renderings_->lock);
  auto& kept = renderings_->bySize;
  const auto key = std::make_pair(pixels.width(), pixels.height());
  if (auto found = kept.find(key); found != kept.end()) return found->second;
  // With eight sizes kept, a ninth empties the map and is then stored alone.
  if (kept.size() >= kMaxRenderings) kept.clear();
  QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  svg_->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
  // Ended before the copy below, because copying a QImage that is still being painted on
  // duplicates its pixels.
  painter.end();
  kept.emplace(key, out);
  return out;
}

void Image::draw(QPainter& painter, const QRectF& target) const {
  if (svg_) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A 20 by 10 target at ratio 1.5 is rendered at 30 by 15 pixels, then drawn into the 20 by 10
    // rectangle.
    const QSize pixels(qRound(target.width() * ratio), qRound(target.height() * ratio));
    if (pixels.isEmpty()) return;
    painter.drawImage(target, rendered(pixels));
  } else if (!bitmap_.isNull()) {
    painter.drawImage(target, bitmap_);
  }
}

QImage Image::toImage(QSize pixels) const {
  // scaled() ignores the aspect ratio by default: a 100 by 50 bitmap asked for at 40 by 40 comes
  // out squeezed.
  if (!svg_) return pixels.isEmpty() || pixels == bitmap_.size() ? bitmap_ : bitmap_.scaled(pixels);
  if (pixels.isEmpty()) pixels = svg_->defaultSize();
  QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  svg_->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
  return out;
}

}  // namespace platform
