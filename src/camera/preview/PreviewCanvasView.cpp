#include "camera/preview/PreviewCanvasView.h"

#include <QPaintEvent>
#include <QPainter>

#include "camera/preview/ExposedPartScaling.h"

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
  // Zoomed in: the picture arrives at its taken size and only the exposed part is enlarged,
  // by the image library (a third of the CPU of the painter's own smooth scaling).
  // The render task hands 32-bit pictures; anything else is converted, not misread.
  const QImage source = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  const cv::Mat picture(source.height(), source.width(), CV_8UC4, const_cast<uchar*>(source.constBits()),
                        static_cast<std::size_t>(source.bytesPerLine()));
  const EnlargedPart part =
      enlargeExposedPart(picture, cv::Rect(target.x(), target.y(), target.width(), target.height()),
                         cv::Rect(shown.x(), shown.y(), shown.width(), shown.height()), enlarged_);
  if (part.pixels.empty()) return;
  const QImage piece(part.pixels.data, part.pixels.cols, part.pixels.rows, static_cast<qsizetype>(part.pixels.step[0]),
                     QImage::Format_RGB32);
  painter.setClipRect(shown);
  painter.drawImage(QPoint(part.origin.x, part.origin.y), piece);
}
