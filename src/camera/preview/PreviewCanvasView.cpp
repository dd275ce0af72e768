#include "camera/preview/PreviewCanvasView.h"

#include <QPaintEvent>
#include <QPainter>

PreviewCanvasView::PreviewCanvasView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
}

QRect PreviewCanvasView::pictureRect() const {
  const CanvasGeometry& canvas = picture_.canvas;
  const int width = static_cast<int>(canvas.picture.width);
  const int height = static_cast<int>(canvas.picture.height);
  const int left = static_cast<int>(canvas.picture.x);
  const int top = canvas.height - static_cast<int>(canvas.picture.y) - height;
  return {left, top, width, height};
}

void PreviewCanvasView::setPicture(PreviewPicture picture) {
  const bool sameCanvas = picture.canvas.width == picture_.canvas.width &&
                          picture.canvas.height == picture_.canvas.height &&
                          picture.canvas.picture.x == picture_.canvas.picture.x &&
                          picture.canvas.picture.y == picture_.canvas.picture.y &&
                          picture.canvas.picture.width == picture_.canvas.picture.width &&
                          picture.canvas.picture.height == picture_.canvas.picture.height;
  picture_ = std::move(picture);
  if (sameCanvas)
    update(pictureRect());
  else
    update();
}

void PreviewCanvasView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect exposed = event->rect();
  const QRect target = pictureRect();
  const QRect shown = exposed.intersected(target);
  const QRegion margin = QRegion(exposed).subtracted(QRegion(shown));
  for (const QRect& part : margin) painter.fillRect(part, Qt::black);
  if (shown.isEmpty() || picture_.image.isNull()) {
    if (!shown.isEmpty()) painter.fillRect(shown, Qt::black);
    return;
  }
  const QImage& image = picture_.image;
  if (image.width() == target.width() && image.height() == target.height()) {
    painter.drawImage(shown.topLeft(), image, shown.translated(-target.topLeft()));
    return;
  }
  // Zoomed in: the picture arrives at its taken size and only the exposed part is scaled.
  const double sx = static_cast<double>(image.width()) / target.width();
  const double sy = static_cast<double>(image.height()) / target.height();
  const QRectF source((shown.x() - target.x()) * sx, (shown.y() - target.y()) * sy, shown.width() * sx,
                      shown.height() * sy);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(QRectF(shown), image, source);
}
