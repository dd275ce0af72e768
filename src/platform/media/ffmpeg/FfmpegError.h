#pragma once
#include <string>

namespace platform::media::ffmpeg {

// FFmpeg's text for an AVERROR code, prefixed with what was being done.
std::string ffmpegError(const char* what, int code);

}  // namespace platform::media::ffmpeg
