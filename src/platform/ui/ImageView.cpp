#include "platform/ui/ImageView.h"

#include <QPainter>

#include "platform/ui/OpaqueView.h"

namespace platform {

ImageView::ImageView(QWidget* parent, Scaling scaling) : QWidget(parent), scaling_(scaling) {}

void ImageView::setImage(Image image) {
  image_ = std::move(image);
  const bool clear = scaling_ == Scaling::None && image_.isTransparent();
  if (clear != clear_) {
    clear_ = clear;
    // A view not yet placed in a window is never shown on its own as a window.
    if (clear_ || parentWidget()) QWidget::setVisible(wantsVisible_ && !clear_);
  }
  if (!clear_) update();
}

void ImageView::setVisible(bool visible) {
  wantsVisible_ = visible;
  QWidget::setVisible(visible && !clear_);
}

void ImageView::paintEvent(QPaintEvent*) {
  const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
  if (image_.isNull() && !opaque) return;
  QPainter painter(this);
  if (opaque) drawStyledBackground(*this, painter);
  if (image_.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform, scaling_ != Scaling::None);
  painter.setRenderHint(QPainter::Antialiasing);
  QSizeF size = image_.size();
  if (scaling_ == Scaling::None) {
    image_.draw(painter, QRectF(QPointF(0, 0), size));
    return;
  }
  if (size.width() > width() || size.height() > height()) size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
  const QPointF origin((width() - size.width()) / 2.0, (height() - size.height()) / 2.0);
  image_.draw(painter, QRectF(origin, size));
}

}  // namespace platform
