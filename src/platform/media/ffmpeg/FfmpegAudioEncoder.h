#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/media/AssetWriter.h"
#include "platform/media/SampleBuffer.h"

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

namespace platform::media::ffmpeg {

// AAC through FFmpeg's own encoder for one track: 16-bit microphone samples resampled by
// libswresample to the track's rate and channel count. The track is gapless from its start:
// a leading gap or a dropped stretch becomes silence, samples before the start are cut. Each
// buffer's time says where its sound belongs on the pictures' clock; the resampler stretches
// or squeezes the sound to keep it there, so a microphone whose clock runs fast or slow stays
// in step. Used from the writer's thread only.
class FfmpegAudioEncoder {
 public:
  // Writes a packet to the file: 0, or FFmpeg's error code.
  using PacketSink = std::function<int(AVPacket* packet, AVStream* stream)>;

  FfmpegAudioEncoder(AudioOutputSettings settings, PacketSink sink);
  ~FfmpegAudioEncoder();
  FfmpegAudioEncoder(const FfmpegAudioEncoder&) = delete;
  FfmpegAudioEncoder& operator=(const FfmpegAudioEncoder&) = delete;

  static bool canApply(const AudioOutputSettings& settings);

  std::string open(AVFormatContext* format, bool globalHeader);

  // secondsFromStart: when the buffer's first sample was heard, counted from the session start.
  std::string encode(const SampleBuffer& buffer, double secondsFromStart);
  std::string flush();

  // Samples at the track's rate handed to the encoder (or waiting for a whole frame).
  std::int64_t samplesQueued() const { return produced_; }

 private:
  std::string configureResampler(const AudioFormat& input);
  std::string pushSilence(std::int64_t samples);
  std::string encodeWholeFrames(bool includingPartial);
  std::string drain();

  const AudioOutputSettings settings_;
  PacketSink sink_;
  AVCodecContext* codec_ = nullptr;
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVAudioFifo* fifo_ = nullptr;
  AudioFormat input_{};
  std::int64_t produced_ = 0;  // samples at the track's rate put into the FIFO
  std::int64_t encoded_ = 0;   // samples at the track's rate sent to the encoder
  bool started_ = false;       // the first buffer has been placed
};

}  // namespace platform::media::ffmpeg
