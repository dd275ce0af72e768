#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/AssetWriter.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/ffmpeg/KeyFrameCadence.h"
#include "platform/media/ffmpeg/PictureTimeline.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace platform::media::ffmpeg {

// H.264 through libx264 for one track: BGRA pictures converted to 4:2:0 (by libswscale, which
// also scales, when a picture is not of the track's size), encoded at an average bit rate with a
// bounded key-frame interval, counted in pictures and, for a camera that delivers fewer than it
// should, in time: a key frame at least once a second starts each of the file's fragments. The
// level is left to the encoder, which picks one that fits the picture size and rate. Used from
// the writer's thread only.
class FfmpegVideoEncoder {
 public:
  // Writes a packet to the file: 0, or FFmpeg's error code.
  using PacketSink = std::function<int(AVPacket* packet, AVStream* stream)>;

  FfmpegVideoEncoder(VideoOutputSettings settings, PacketSink sink);
  ~FfmpegVideoEncoder();
  FfmpegVideoEncoder(const FfmpegVideoEncoder&) = delete;
  FfmpegVideoEncoder& operator=(const FfmpegVideoEncoder&) = delete;

  // Whether libx264 is there and takes the settings (checked without opening anything).
  static bool canApply(const VideoOutputSettings& settings);

  // Pictures libx264 works on at once, each held back until the ones before it are done: as
  // many as it would take by itself (one and a half a processor, at most one for two rows of
  // macroblocks), but no more than come in a third of a second. A fragment reaches the file only
  // once the key frame after it is out of the encoder, so this bounds what a killed recording
  // loses beyond the fragment it was filling, and lets the first fragment be in the file after
  // its first second whatever the machine.
  static int threadsFor(double framesPerSecond, int height);

  // Adds the track to the file and opens the encoder; framesPerSecond tells the rate control
  // how often pictures come and sets the frame grid the pictures are placed on. Empty on success.
  std::string open(AVFormatContext* format, double framesPerSecond, bool globalHeader);

  // ticks: the picture's time from the session start, in kTimeBase units. A picture that has no
  // place on the grid (see PictureTimeline) is dropped.
  std::string encode(const PixelBuffer& picture, std::int64_t ticks);
  // Drains the frames the encoder still holds.
  std::string flush();

  static constexpr int kTimeBase = 90000;
  // Used when the caller does not know how often pictures come.
  static constexpr double kDefaultFramesPerSecond = 30.0;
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
  std::optional<PictureTimeline> timeline_;  // set by open
  std::optional<KeyFrameCadence> keyFrames_;  // set by open
  int picturesSent_ = 0;
  int packetsReceived_ = 0;
};

}  // namespace platform::media::ffmpeg
