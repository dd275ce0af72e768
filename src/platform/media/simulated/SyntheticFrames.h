#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"
#include "platform/media/simulated/SyntheticPicture.h"

namespace platform::media::simulated {

// A simulated camera's frames in pooled buffers: a buffer seen for the first time is drawn
// whole, one coming back from the pool has only the moving parts it last showed put back, so
// making a frame costs what moves, as a real camera's frames cost the program nothing to make.
// Used from one thread.
class SyntheticFrames {
 public:
  SyntheticFrames(SyntheticPicture::Scene scene, int width, int height);

  // The picture seen after `seconds` of streaming; empty when the pool gives no buffer.
  std::shared_ptr<PixelBuffer> next(double seconds, std::int64_t frameNumber);

 private:
  // What a pool buffer last showed. A buffer is known by the weak reference, not its address:
  // the pool may drop one and make another at the same place.
  struct Drawn {
    std::weak_ptr<PixelBuffer> buffer;
    std::vector<cv::Rect> movingParts;
  };

  const SyntheticPicture picture_;
  PixelBufferPool pool_;
  std::vector<Drawn> drawn_;
};

}  // namespace platform::media::simulated
