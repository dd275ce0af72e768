#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/AssetWriter.h"
#include "platform/media/PixelBuffer.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace platform::media::ffmpeg {

// H.264 through libx264 for one track: BGRA pictures converted to 4:2:0 (by libswscale, which
// also scales, when a picture is not of the track's size), encoded at an average bit rate with a
// bounded key-frame interval. The level is left to the encoder, which picks one that fits the
// picture size and rate. Used from the writer's thread only.
class FfmpegVideoEncoder {
 public:
  using PacketSink = std::function<bool(AVPacket* packet, AVStream* stream)>;

  FfmpegVideoEncoder(VideoOutputSettings settings, PacketSink sink);
  ~FfmpegVideoEncoder();
  FfmpegVideoEncoder(const FfmpegVideoEncoder&) = delete;
  FfmpegVideoEncoder& operator=(const FfmpegVideoEncoder&) = delete;

  // Whether libx264 is there and takes the settings (checked without opening anything).
  static bool canApply(const VideoOutputSettings& settings);

  // Adds the track to the file and opens the encoder; framesPerSecond tells the rate control
  // how often pictures come (the timestamps still place each one). Empty on success.
  std::string open(AVFormatContext* format, double framesPerSecond, bool globalHeader);

  // ticks: the picture's time on the track, in kTimeBase units from the session start.
  std::string encode(const PixelBuffer& picture, std::int64_t ticks);
  // Drains the frames the encoder still holds.
  std::string flush();

  static constexpr int kTimeBase = 90000;
  // libx264's speed preset: the fastest that keeps CABAC and the deblocking filter, so text on a
  // document stays clean, while 1080p at 30 pictures a second stays in real time on a machine
  // that also draws the preview.
  static constexpr const char* kPreset = "superfast";

 private:
  std::string send(std::int64_t ticks);
  std::string drain();

  const VideoOutputSettings settings_;
  PacketSink sink_;
  AVCodecContext* codec_ = nullptr;
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
  int swsSourceWidth_ = 0;
  int swsSourceHeight_ = 0;
  std::int64_t lastTicks_ = -1;
};

}  // namespace platform::media::ffmpeg
