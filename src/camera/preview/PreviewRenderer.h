#pragma once
#include <QImage>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "camera/preview/FrameScaling.h"
#include "camera/preview/PictureBuffers.h"
#include "camera/preview/PreviewCanvasView.h"
#include "camera/preview/PreviewGeometry.h"

namespace platform::media {
class PixelBuffer;
}

// One frame's view state, read once per frame.
struct PreviewViewState {
  long rotateIndex = 0;  // 0 when the camera turns its own picture
  long previewStatus = PreviewStatus_Fit;
  float storedZoom = 0.0f;
  int clipWidth = 0;
  int clipHeight = 0;
};

struct PreviewFrameResult {
  float fit = 0.0f;
  float zoom = 0.0f;  // what the picture is drawn with, stored back as the zoom value
  PreviewPicture picture;
};

// Turns a BGRA frame into the preview picture with the least work: a picture shown smaller than
// taken is scaled before it is turned (fewer pixels to turn), one shown at its taken size or
// larger is only turned (the view scales the visible part), an untouched frame is shown from its
// own bytes. The picture is handed out as a QImage over one of the renderer's reused buffers.
class PreviewRenderer {
 public:
  PreviewFrameResult render(const std::shared_ptr<const platform::media::PixelBuffer>& frame,
                            const PreviewViewState& state);

 private:
  PictureBuffers scaledPool_;
  PictureBuffers turnedPool_;
  FrameDownscaler downscaler_;
};

// A BGRA matrix over the pixel buffer's bytes; valid while the buffer lives.
cv::Mat matOverPixelBuffer(const platform::media::PixelBuffer& buffer);
