/*
 * Pairs each pooled buffer with the areas last drawn into it, so that a returning buffer needs
 * only those areas restored.
 */
#include "platform/media/simulated/SyntheticFrames.h"

#include <algorithm>

#include "platform/media/FourCC.h"

namespace platform::media::simulated {

SyntheticFrames::SyntheticFrames(SyntheticPicture::Scene scene, int width, int height)
    : picture_(scene, width, height), pool_(width, height, kPixelFormatBGRA) {}

std::shared_ptr<PixelBuffer> SyntheticFrames::next(double seconds, std::int64_t frameNumber) {
  auto image = pool_.take();
  if (!image) return nullptr;
  // Drops records of buffers that no longer exist, so the list does not grow as the pool replaces
  // them.
  std::erase_if(drawn_, [](const Drawn& d) { return d.buffer.expired(); });
  const auto known = std::find_if(drawn_.begin(), drawn_.end(), [&](const Drawn& d) { return d.buffer.lock() == image; });
  if (known != drawn_.end())
    known->movingParts = picture_.renderOver(*image, known->movingParts, seconds, frameNumber);
  else
    drawn_.push_back({image, picture_.render(*image, seconds, frameNumber)});
  return image;
}

}  // namespace platform::media::simulated
