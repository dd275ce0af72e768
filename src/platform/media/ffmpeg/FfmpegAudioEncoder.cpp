#include "platform/media/ffmpeg/FfmpegAudioEncoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "platform/media/ffmpeg/FfmpegError.h"

namespace platform::media::ffmpeg {
namespace {

const AVCodec* findEncoder() { return avcodec_find_encoder(AV_CODEC_ID_AAC); }

// A stretch missing from the microphone longer than this is filled with silence, and sound this
// far ahead of its time is cut, so that the sound after it is in step with the picture at once.
constexpr double kGapToFill = 0.05;
// Within that, the sound is stretched or squeezed to follow the pictures' clock: a microphone's
// clock runs some hundred parts per million off, which is seconds over a lesson. Each buffer
// sets the resampler to take out the difference it finds over the next few seconds, at most a
// half per cent faster or slower: a change of pitch no one hears, and several times the
// largest clock error of a working microphone. The difference left follows the clock error
// times the span: a few milliseconds.
constexpr double kFollowSeconds = 4.0;
constexpr double kMaxStretch = 0.005;

}  // namespace

FfmpegAudioEncoder::FfmpegAudioEncoder(AudioOutputSettings settings, PacketSink sink)
    : settings_(settings), sink_(std::move(sink)) {}

FfmpegAudioEncoder::~FfmpegAudioEncoder() {
  if (fifo_) av_audio_fifo_free(fifo_);
  swr_free(&swr_);
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&codec_);
}

bool FfmpegAudioEncoder::canApply(const AudioOutputSettings& s) {
  const AVCodec* codec = findEncoder();
  if (!codec || s.channelCount < 1 || s.channelCount > 8 || s.bitRatePerChannel <= 0) return false;
  if (!codec->supported_samplerates) return s.sampleRate > 0;
  for (const int* rate = codec->supported_samplerates; *rate; ++rate)
    if (*rate == s.sampleRate) return true;
  return false;
}

std::string FfmpegAudioEncoder::open(AVFormatContext* format, bool globalHeader) {
  const AVCodec* codec = findEncoder();
  if (!codec) return "the AAC encoder is not available";
  codec_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  stream_ = avformat_new_stream(format, nullptr);
  if (!codec_ || !frame_ || !packet_ || !stream_) return "out of memory";

  codec_->sample_fmt = AV_SAMPLE_FMT_FLTP;
  codec_->sample_rate = settings_.sampleRate;
  av_channel_layout_default(&codec_->ch_layout, settings_.channelCount);
  codec_->bit_rate = settings_.bitRatePerChannel * settings_.channelCount;
  codec_->time_base = AVRational{1, settings_.sampleRate};
  if (globalHeader) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (const int opened = avcodec_open2(codec_, codec, nullptr); opened < 0)
    return ffmpegError("opening the AAC encoder", opened);
  if (const int copied = avcodec_parameters_from_context(stream_->codecpar, codec_); copied < 0)
    return ffmpegError("describing the audio track", copied);
  stream_->time_base = codec_->time_base;

  fifo_ = av_audio_fifo_alloc(codec_->sample_fmt, settings_.channelCount, codec_->frame_size * 4);
  if (!fifo_) return "out of memory";
  return {};
}

std::string FfmpegAudioEncoder::configureResampler(const AudioFormat& input) {
  swr_free(&swr_);
  AVChannelLayout inLayout{};
  av_channel_layout_default(&inLayout, input.channelCount);
  const int made = swr_alloc_set_opts2(&swr_, &codec_->ch_layout, codec_->sample_fmt, codec_->sample_rate,
                                       &inLayout, AV_SAMPLE_FMT_S16, input.sampleRate, 0, nullptr);
  av_channel_layout_uninit(&inLayout);
  if (made < 0) return ffmpegError("setting up the resampler", made);
  // Stretching needs the resampler even where the rates are alike.
  av_opt_set_int(swr_, "flags", SWR_FLAG_RESAMPLE, 0);
  if (const int init = swr_init(swr_); init < 0) return ffmpegError("setting up the resampler", init);
  input_ = input;
  return {};
}

std::string FfmpegAudioEncoder::encode(const SampleBuffer& buffer, double secondsFromStart) {
  const AudioFormat& format = buffer.audioFormat();
  const int frames = buffer.numSamples();
  if (frames <= 0 || format.sampleRate <= 0) return {};
  // A microphone that changes its format mid-way gets a new resampler; what the old one still
  // held is short enough to let go.
  if (!swr_ || format.sampleRate != input_.sampleRate || format.channelCount != input_.channelCount)
    if (std::string error = configureResampler(format); !error.empty()) return error;

  // Samples heard before the session started are not part of the movie.
  int skip = 0;
  if (secondsFromStart < 0) {
    skip = static_cast<int>(std::ceil(-secondsFromStart * format.sampleRate));
    if (skip >= frames) return {};
    secondsFromStart = 0;
  }
  const double rate = settings_.sampleRate;
  const auto due = static_cast<std::int64_t>(std::llround(secondsFromStart * rate));
  // Positive: the track is short of where this buffer belongs; negative: it runs ahead.
  const std::int64_t behind = due - (produced_ + swr_get_delay(swr_, settings_.sampleRate));
  if (behind > 0 && (!started_ || behind > kGapToFill * rate)) {
    if (std::string error = pushSilence(behind); !error.empty()) return error;
  } else if (started_ && behind < -kGapToFill * rate) {
    skip += static_cast<int>(std::ceil(-behind * format.sampleRate / rate));
    if (skip >= frames) return {};
  } else if (started_) {
    const auto span = static_cast<int>(kFollowSeconds * rate);
    const auto most = static_cast<std::int64_t>(kMaxStretch * span);
    if (const int set = swr_set_compensation(swr_, static_cast<int>(std::clamp(behind, -most, most)), span); set < 0)
      return ffmpegError("following the picture's clock", set);
  }
  started_ = true;

  const int inputFrames = frames - skip;
  const auto* in = reinterpret_cast<const std::uint8_t*>(buffer.audioSamples().data() +
                                                         static_cast<std::size_t>(skip) * format.channelCount);
  const int capacity = swr_get_out_samples(swr_, inputFrames);
  if (capacity < 0) return ffmpegError("resampling", capacity);
  std::uint8_t** planes = nullptr;
  if (const int made = av_samples_alloc_array_and_samples(&planes, nullptr, settings_.channelCount, capacity,
                                                          codec_->sample_fmt, 0);
      made < 0)
    return ffmpegError("resampling", made);
  const int converted = swr_convert(swr_, planes, capacity, &in, inputFrames);
  std::string error;
  if (converted < 0) {
    error = ffmpegError("resampling", converted);
  } else if (converted > 0) {
    if (av_audio_fifo_write(fifo_, reinterpret_cast<void**>(planes), converted) < converted) error = "out of memory";
    produced_ += converted;
  }
  av_freep(&planes[0]);
  av_freep(&planes);
  if (!error.empty()) return error;
  return encodeWholeFrames(false);
}

std::string FfmpegAudioEncoder::pushSilence(std::int64_t samples) {
  if (samples <= 0) return {};
  std::vector<float> zeros(static_cast<std::size_t>(samples), 0.0f);
  std::vector<void*> planes(static_cast<std::size_t>(settings_.channelCount), zeros.data());
  if (av_audio_fifo_write(fifo_, planes.data(), static_cast<int>(samples)) < samples) return "out of memory";
  produced_ += samples;
  return encodeWholeFrames(false);
}

std::string FfmpegAudioEncoder::encodeWholeFrames(bool includingPartial) {
  const int frameSize = codec_->frame_size > 0 ? codec_->frame_size : 1024;
  while (av_audio_fifo_size(fifo_) >= frameSize || (includingPartial && av_audio_fifo_size(fifo_) > 0)) {
    const int count = std::min(frameSize, av_audio_fifo_size(fifo_));
    av_frame_unref(frame_);
    frame_->nb_samples = count;
    frame_->format = codec_->sample_fmt;
    frame_->sample_rate = codec_->sample_rate;
    if (const int copied = av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout); copied < 0)
      return ffmpegError("preparing an audio frame", copied);
    if (const int got = av_frame_get_buffer(frame_, 0); got < 0) return ffmpegError("preparing an audio frame", got);
    av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->data), count);
    frame_->pts = encoded_;
    encoded_ += count;
    if (const int sent = avcodec_send_frame(codec_, frame_); sent < 0) return ffmpegError("encoding sound", sent);
    if (std::string error = drain(); !error.empty()) return error;
  }
  return {};
}

std::string FfmpegAudioEncoder::flush() {
  if (!codec_) return {};
  if (swr_) {
    // What the resampler still holds at the end.
    const int capacity = swr_get_out_samples(swr_, 0);
    if (capacity > 0) {
      std::uint8_t** planes = nullptr;
      if (av_samples_alloc_array_and_samples(&planes, nullptr, settings_.channelCount, capacity, codec_->sample_fmt,
                                             0) >= 0) {
        const int converted = swr_convert(swr_, planes, capacity, nullptr, 0);
        if (converted > 0 && av_audio_fifo_write(fifo_, reinterpret_cast<void**>(planes), converted) == converted)
          produced_ += converted;
        av_freep(&planes[0]);
        av_freep(&planes);
      }
    }
  }
  if (std::string error = encodeWholeFrames(true); !error.empty()) return error;
  if (const int sent = avcodec_send_frame(codec_, nullptr); sent < 0 && sent != AVERROR_EOF)
    return ffmpegError("finishing the sound", sent);
  return drain();
}

std::string FfmpegAudioEncoder::drain() {
  for (;;) {
    const int received = avcodec_receive_packet(codec_, packet_);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return {};
    if (received < 0) return ffmpegError("encoding sound", received);
    // The encoder's lead-in, before the first sample: a fragmented file has no edit to cut it,
    // and the muxer would move every track later by it instead, the first picture shown longer
    // and the track a frame too long. Without it the decoder fades in over the first frame.
    if (packet_->pts != AV_NOPTS_VALUE && packet_->pts + packet_->duration <= 0) continue;
    av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    if (const int written = sink_(packet_, stream_); written < 0) return ffmpegError("writing the movie", written);
  }
}

}  // namespace platform::media::ffmpeg
