#include "platform/media/v4l2/FrameConversion.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/media/FourCC.h"

namespace platform::media {

bool convertFrameToBGRA(std::uint32_t mediaSubtype, const std::uint8_t* data, std::size_t size,
                        std::size_t bytesPerLine, PixelBuffer& picture) {
  cv::Mat target(picture.height(), picture.width(), CV_8UC4, picture.baseAddress(),
                 picture.bytesPerRow());
  try {
    if (mediaSubtype == kMediaSubtypeYUYV) {
      const std::size_t line = bytesPerLine ? bytesPerLine : static_cast<std::size_t>(picture.width()) * 2;
      if (size < line * static_cast<std::size_t>(picture.height())) return false;
      const cv::Mat yuyv(picture.height(), picture.width(), CV_8UC2, const_cast<std::uint8_t*>(data), line);
      cv::cvtColor(yuyv, target, cv::COLOR_YUV2BGRA_YUYV);
      return true;
    }
    if (mediaSubtype == kMediaSubtypeMJPEG) {
      const cv::Mat encoded(1, static_cast<int>(size), CV_8UC1, const_cast<std::uint8_t*>(data));
      const cv::Mat bgr = cv::imdecode(encoded, cv::IMREAD_COLOR);
      if (bgr.empty() || bgr.cols != picture.width() || bgr.rows != picture.height()) return false;
      cv::cvtColor(bgr, target, cv::COLOR_BGR2BGRA);
      return true;
    }
  } catch (const cv::Exception&) {
  }
  return false;
}

}  // namespace platform::media
