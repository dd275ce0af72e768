#include "platform/ui/Thumbnail.h"

#include <QImageReader>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/media/ffmpeg/MovieFirstFrame.h"

namespace platform {

namespace {

QSize fitted(QSize size, QSize maxSize) {
  if (size.width() <= maxSize.width() && size.height() <= maxSize.height()) return size;
  return size.scaled(maxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Qt's reader decodes JPEG at a reduced size directly, which keeps a folder of large
// snapshots quick to list.
QImage pictureWithQt(const QString& path, QSize maxSize) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (size.isValid()) reader.setScaledSize(fitted(size, maxSize));
  QImage image = reader.read();
  if (image.isNull()) return {};
  if (image.width() > maxSize.width() || image.height() > maxSize.height())
    image = image.scaled(fitted(image.size(), maxSize), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image;
}

// The formats Qt has no reader for here (TIFF among them) are read with OpenCV, which writes
// every format a snapshot can have.
QImage pictureWithOpenCV(const std::string& path, QSize maxSize) {
  try {
    cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
    if (bgr.empty()) return {};
    const QSize size = fitted(QSize(bgr.cols, bgr.rows), maxSize);
    if (size != QSize(bgr.cols, bgr.rows)) cv::resize(bgr, bgr, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_AREA);
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return QImage(rgb.data, rgb.cols, rgb.rows, static_cast<qsizetype>(rgb.step), QImage::Format_RGB888).copy();
  } catch (const cv::Exception&) {
    return {};
  }
}

QImage movieFrame(const std::string& path, QSize maxSize) {
  std::shared_ptr<media::PixelBuffer> frame = media::movieFirstFrame(path, maxSize.width(), maxSize.height());
  if (!frame) return {};
  // BGRA bytes are Qt's ARGB32 on a little-endian machine.
  return QImage(frame->baseAddress(), frame->width(), frame->height(), static_cast<qsizetype>(frame->bytesPerRow()),
                QImage::Format_ARGB32)
      .copy();
}

}  // namespace

QImage makeThumbnail(const std::string& path, ThumbnailKind kind, QSize maxSize) {
  if (maxSize.isEmpty()) return {};
  if (kind == ThumbnailKind::Movie) return movieFrame(path, maxSize);
  QImage image = pictureWithQt(QString::fromStdString(path), maxSize);
  if (image.isNull()) image = pictureWithOpenCV(path, maxSize);
  return image;
}

}  // namespace platform
