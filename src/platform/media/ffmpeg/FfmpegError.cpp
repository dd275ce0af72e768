/*
 * Turns an FFmpeg error code into one line of text, led by the caller's words for the step.
 */
#include "platform/media/ffmpeg/FfmpegError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace platform::media::ffmpeg {

std::string ffmpegError(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

}  // namespace platform::media::ffmpeg
