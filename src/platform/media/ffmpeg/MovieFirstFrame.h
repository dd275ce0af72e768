#pragma once
#include <memory>
#include <string>

#include "platform/media/PixelBuffer.h"

namespace platform::media {

// The first picture of a movie file as BGRA, scaled to fit within maxWidth x maxHeight with its
// displayed shape kept (never enlarged); null when the file holds no video that decodes.
// Safe on any thread: every call opens and closes its own decoder.
std::shared_ptr<PixelBuffer> movieFirstFrame(const std::string& path, int maxWidth, int maxHeight);

}  // namespace platform::media
