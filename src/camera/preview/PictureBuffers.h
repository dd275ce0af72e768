#pragma once
// Owns the buffers a render task draws pictures into; used by that task's thread alone.
#include <QImage>
#include <opencv2/core.hpp>
#include <vector>

// Buffers reused once nothing else refers to them, so a frame's picture is not allocated (and
// its pages faulted in, then given back to the system) anew for every frame. A buffer is
// written again only when no image or reader holds it, so the main thread never sees a
// picture change under it.
class PictureBuffers {
 public:
  // A buffer nobody else holds (empty when new); the caller creates or fills it before it
  // hands it on.
  cv::Mat& freeBuffer();

 private:
  std::vector<cv::Mat> kept_;
};

// A QImage over the BGRA bytes of m (Qt's RGB32 byte order, so nothing is converted) that keeps
// them alive through owner until the image goes.
template <class Owner>
QImage imageOver(const cv::Mat& m, Owner owner) {
  auto* kept = new Owner(std::move(owner));
  return QImage(
      m.data, m.cols, m.rows, static_cast<qsizetype>(m.step[0]), QImage::Format_RGB32,
      [](void* p) { delete static_cast<Owner*>(p); }, kept);
}
