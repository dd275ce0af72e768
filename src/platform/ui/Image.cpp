#include "platform/ui/Image.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include "platform/foundation/ResourceBundle.h"

namespace platform {

Image::Image(QImage bitmap) : bitmap_(std::move(bitmap)) {}

Image Image::named(const std::string& name) {
  if (auto path = ResourceBundle::pathForResource(name, "svg")) {
    auto renderer = std::make_shared<QSvgRenderer>(QString::fromStdString(*path));
    if (renderer->isValid()) {
      Image image;
      image.svg_ = std::move(renderer);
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

void Image::draw(QPainter& painter, const QRectF& target) const {
  if (svg_) {
    svg_->render(&painter, target);
  } else if (!bitmap_.isNull()) {
    painter.drawImage(target, bitmap_);
  }
}

QImage Image::toImage(QSize pixels) const {
  if (!svg_) return pixels.isEmpty() || pixels == bitmap_.size() ? bitmap_ : bitmap_.scaled(pixels);
  if (pixels.isEmpty()) pixels = svg_->defaultSize();
  QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  svg_->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
  return out;
}

}  // namespace platform
