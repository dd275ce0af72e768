#include "platform/ui/ImageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "platform/ui/OpaqueView.h"

namespace platform {

ImageView::ImageView(QWidget* parent, Scaling scaling) : QWidget(parent), scaling_(scaling) {}

void ImageView::setImage(Image image) { setImage(std::move(image), QRegion(), 0); }

void ImageView::setImage(Image image, const QRegion& changed, qint64 changedSince) {
  // Pixels placed one for one from the corner: a changed pixel is the same point of the view.
  const bool onlyChanged = scaling_ == Scaling::None && image_.isBitmap() && image.isBitmap() &&
                           image_.bitmapKey() == changedSince && image_.size() == image.size();
  image_ = std::move(image);
  const bool clear = scaling_ == Scaling::None && image_.isTransparent();
  if (clear != clear_) {
    clear_ = clear;
    // A view not yet placed in a window is never shown on its own as a window.
    if (clear_ || parentWidget()) QWidget::setVisible(wantsVisible_ && !clear_);
  }
  if (clear_) return;
  if (onlyChanged)
    update(changed);
  else
    update();
}

void ImageView::setVisible(bool visible) {
  wantsVisible_ = visible;
  QWidget::setVisible(visible && !clear_);
}

namespace {

// The whole pixels a rectangle covers.
QRect coveredPixels(const QRectF& r) {
  const QPoint topLeft(static_cast<int>(std::ceil(r.left())), static_cast<int>(std::ceil(r.top())));
  const QPoint pastBottomRight(static_cast<int>(std::floor(r.right())), static_cast<int>(std::floor(r.bottom())));
  return QRect(topLeft, pastBottomRight - QPoint(1, 1));
}

}  // namespace

QRectF ImageView::imageRect() const {
  QSizeF size = image_.size();
  if (scaling_ == Scaling::None) return QRectF(QPointF(0, 0), size);
  if (size.width() > width() || size.height() > height()) size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
  return QRectF(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
}

void ImageView::paintEvent(QPaintEvent* event) {
  const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
  if (image_.isNull() && !opaque) return;
  QPainter painter(this);
  const QRectF target = image_.isNull() ? QRectF() : imageRect();
  if (opaque) {
    // The background goes only where the picture leaves it showing: a picture that fills the
    // view (the floating PIP view's frames) is not drawn over a style-sheet background and
    // border painted for nothing every frame.
    QRegion background = event->region();
    if (image_.isOpaque()) background -= coveredPixels(target);
    if (!background.isEmpty()) {
      painter.save();
      painter.setClipRegion(background);
      drawStyledBackground(*this, painter);
      painter.restore();
    }
  }
  if (image_.isNull()) return;
  // A bitmap drawn at its own size on whole pixels is copied as it is. Smoothing or edge
  // antialiasing would send it, pixel by pixel, through the painter's general path (spread
  // over Qt's thread pool for a tall picture) to the same result.
  const bool pixelForPixel = image_.isBitmap() && target == QRectF(target.toRect()) && target.size() == image_.size();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, scaling_ != Scaling::None && !pixelForPixel);
  painter.setRenderHint(QPainter::Antialiasing, !pixelForPixel);
  if (!pixelForPixel || event->region().rectCount() < 2) {
    image_.draw(painter, target);
    return;
  }
  // A region of many rectangles (the band a drawing changed) is drawn rectangle by rectangle,
  // each clipped to itself: one drawing under the whole region would go span by span through
  // the general path.
  const QImage bitmap = image_.toImage();
  const QPoint origin = target.topLeft().toPoint();
  for (const QRect& part : event->region()) {
    painter.setClipRect(part);
    painter.drawImage(part.topLeft(), bitmap, part.translated(-origin));
  }
}

}  // namespace platform
