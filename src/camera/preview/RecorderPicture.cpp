#include "camera/preview/RecorderPicture.h"

#include "camera/preview/FrameOrientation.h"
#include "camera/preview/PipGeometry.h"
#include "camera/preview/PreviewRenderer.h"
#include "platform/media/FourCC.h"

using platform::media::PixelBuffer;

namespace {

// Pictures the recorder may hold at once: the latest, its sample, the writer queue's few and the
// writer's own backlog.
constexpr std::size_t kKeptPictures = 14;

}  // namespace

std::shared_ptr<const PixelBuffer> RecorderPictureMaker::make(const std::shared_ptr<const PixelBuffer>& frame,
                                                              long rotateIndex, const cv::Mat& pip,
                                                              int mergePosition) {
  if (!frame) return nullptr;
  const bool turned = rotateIndex >= 1 && rotateIndex <= 5;
  if (!turned && pip.empty()) return frame;
  const bool quarterTurn = rotateIndex == 1 || rotateIndex == 3;
  const int width = quarterTurn ? frame->height() : frame->width();
  const int height = quarterTurn ? frame->width() : frame->height();
  if (!pool_ || pool_->width() != width || pool_->height() != height)
    pool_ = std::make_unique<platform::media::PixelBufferPool>(width, height, platform::media::kPixelFormatBGRA,
                                                               kKeptPictures);
  std::shared_ptr<PixelBuffer> buffer = pool_->take();
  if (!buffer) return nullptr;
  cv::Mat picture = matOverPixelBuffer(*buffer);
  const cv::Mat source = matOverPixelBuffer(*frame);
  // The target has the turned size, so the turn writes into the buffer itself.
  if (turned)
    orientFrame(source, rotateIndex, picture);
  else
    source.copyTo(picture);
  if (pip.empty()) return buffer;
  const MergeOrigin origin = pipMergeOrigin(mergePosition, picture.cols, picture.rows, pip.cols, pip.rows);
  // The merge origin is measured from the bottom; the matrix's rows run from the top.
  const int left = static_cast<int>(origin.x);
  const int top = picture.rows - static_cast<int>(origin.y) - pip.rows;
  const cv::Rect place = cv::Rect(left, top, pip.cols, pip.rows) & cv::Rect(0, 0, picture.cols, picture.rows);
  if (!place.empty()) pip(cv::Rect(place.x - left, place.y - top, place.width, place.height)).copyTo(picture(place));
  return buffer;
}
