#pragma once
#include <memory>

#include <opencv2/core.hpp>

#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"

// The pictures the recorder writes, one per rendered frame: the frame turned at its full size,
// with the PIP picture composited into the corner of the merge position when there is one. A
// frame with nothing to turn or merge is handed on as it is: nobody writes a camera frame, and
// copying 8 MB a frame to leave it unchanged would cost more than the movie's colour conversion.
// Any other picture is drawn into a buffer that nobody else holds, so the recorder and the
// movie's writer may keep the earlier ones as long as they need them; buffers are reused, not
// allocated (and faulted in) again for every frame. Used from the preview queue only.
class RecorderPictureMaker {
 public:
  std::shared_ptr<const platform::media::PixelBuffer> make(
      const std::shared_ptr<const platform::media::PixelBuffer>& frame, long rotateIndex, const cv::Mat& pip,
      int mergePosition);
  // Between recordings: the buffers a turned or merged recording used are not kept for the rest
  // of the session (those still being written stay with the writer until it is done).
  void release() { pool_.reset(); }

 private:
  std::unique_ptr<platform::media::PixelBufferPool> pool_;  // of the size being made
};
