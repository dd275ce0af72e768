#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/media/PixelBuffer.h"

namespace platform::media {

// Turns one camera frame of the media subtype (MJPEG or YUYV) into the BGRA picture, which
// must have the frame's size. False when the data is damaged or of another size.
bool convertFrameToBGRA(std::uint32_t mediaSubtype, const std::uint8_t* data, std::size_t size,
                        std::size_t bytesPerLine, PixelBuffer& picture);

}  // namespace platform::media
