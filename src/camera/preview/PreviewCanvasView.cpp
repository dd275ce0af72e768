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
  const QRect target = pictureRect();
  const QRect shown = event->rect().intersected(target);
  for (const QRect& part : event->region().subtracted(QRegion(target))) painter.fillRect(part, Qt::black);
  if (shown.isEmpty()) return;
  if (picture_.image.isNull()) {
    painter.fillRect(shown, Qt::black);
    return;
  }
  // A view over the picture (the floating PIP view) cuts what is exposed into several
  // rectangles. Each is drawn clipped to itself, as one copy of pixels: drawn once over the
  // whole region, the picture would go through the painter's general path span by span,
  // spread over Qt's thread pool, for every frame.
  const QRegion parts = event->region().intersected(target);
  const QImage& image = picture_.image;
  if (image.width() == target.width() && image.height() == target.height()) {
    for (const QRect& part : parts) {
      painter.setClipRect(part);
      painter.drawImage(part.topLeft(), image, part.translated(-target.topLeft()));
    }
    return;
  }
  // Zoomed in: the picture arrives at its taken size and only the exposed part is enlarged,
  // by the image library (a third of the CPU of the painter's own smooth scaling).
  // The render task hands 32-bit pictures; anything else is converted, not misread.
  const QImage source = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  const cv::Mat picture(source.height(), source.width(), CV_8UC4, const_cast<uchar*>(source.constBits()),
                        static_cast<std::size_t>(source.bytesPerLine()));
  const EnlargedPart enlarged =
      enlargeExposedPart(picture, cv::Rect(target.x(), target.y(), target.width(), target.height()),
                         cv::Rect(shown.x(), shown.y(), shown.width(), shown.height()), enlarged_);
  if (enlarged.pixels.empty()) return;
  const QImage piece(enlarged.pixels.data, enlarged.pixels.cols, enlarged.pixels.rows,
                     static_cast<qsizetype>(enlarged.pixels.step[0]), QImage::Format_RGB32);
  for (const QRect& part : parts) {
    painter.setClipRect(part);
    painter.drawImage(QPoint(enlarged.origin.x, enlarged.origin.y), piece);
  }
}
