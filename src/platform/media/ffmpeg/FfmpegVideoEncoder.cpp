/*
 * Takes a picture from its placing on the frame grid, through colour conversion into one reused
 * frame, to H.264 packets handed to the sink. open must succeed before encode, since it makes the
 * codec, the frame, the timeline and the key-frame cadence the later steps share. encode ends in
 * send, which submits the frame and then drains; flush submits the end mark and drains the same
 * way. Times stay in kTimeBase units until drain rescales them for the track. Errors come back as
 * text, and an empty string means success.
 */
#include "platform/media/ffmpeg/FfmpegVideoEncoder.h"

#include <algorithm>
#include <cmath>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <libyuv/convert.h>

#include "platform/media/FourCC.h"
#include "platform/media/ffmpeg/FfmpegError.h"

namespace platform::media::ffmpeg {
namespace {

const AVCodec* findEncoder() { return avcodec_find_encoder_by_name("libx264"); }

}  // namespace

FfmpegVideoEncoder::FfmpegVideoEncoder(VideoOutputSettings settings, PacketSink sink)
    : settings_(settings), sink_(std::move(sink)) {}

// stream_ is not freed here because it belongs to the format context, which has to outlive this
// object's use of it. The FFmpeg calls accept null, so an encoder whose open stopped halfway can
// be destroyed too.
FfmpegVideoEncoder::~FfmpegVideoEncoder() {
  sws_freeContext(sws_);
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&codec_);
}

// For 30 pictures a second at height 1080 on 8 processors, the machine allows min(12, 34) = 12 and
// the rate allows 10, so the result is 10; on 4 processors it is 6. hardware_concurrency may
// return 0 when the count is unknown, hence the floor of one.
int FfmpegVideoEncoder::threadsFor(double framesPerSecond, int height) {
  const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int byMachine = std::max(1, std::min(processors * 3 / 2, (height + 15) / 16 / 2));
  return std::clamp(static_cast<int>(framesPerSecond / 3), 1, byMachine);
}

bool FfmpegVideoEncoder::canApply(const VideoOutputSettings& s) {
  // 4:2:0 needs even sizes.
  return findEncoder() != nullptr && s.width > 0 && s.height > 0 && s.width % 2 == 0 && s.height % 2 == 0 &&
         s.averageBitRate > 0 && s.maxKeyFrameInterval > 0 && s.pixelAspectHorizontalSpacing > 0 &&
         s.pixelAspectVerticalSpacing > 0;
}

std::string FfmpegVideoEncoder::open(AVFormatContext* format, double framesPerSecond, bool globalHeader) {
  const AVCodec* codec = findEncoder();
  if (!codec) return "libx264 is not available";
  codec_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  stream_ = avformat_new_stream(format, nullptr);
  if (!codec_ || !frame_ || !packet_ || !stream_) return "out of memory";

  codec_->width = settings_.width;
  codec_->height = settings_.height;
  codec_->pix_fmt = AV_PIX_FMT_YUV420P;
  codec_->time_base = AVRational{1, kTimeBase};
  // Written as a negated comparison so that NaN is caught along with zero and negative rates; the
  // writer passes 0 when the first sample gives no duration.
  if (!(framesPerSecond > 0) || !std::isfinite(framesPerSecond)) framesPerSecond = kDefaultFramesPerSecond;
  codec_->framerate = av_d2q(framesPerSecond, 100000);
  // The grid step in ticks: 90000 / 30 gives 3000.
  timeline_.emplace(std::llround(kTimeBase / framesPerSecond));
  codec_->bit_rate = settings_.averageBitRate;
  codec_->gop_size = settings_.maxKeyFrameInterval;
  keyFrames_.emplace(kTimeBase, settings_.maxKeyFrameInterval);
  codec_->max_b_frames = 0;  // pictures leave in the order they came: no reordering delay
  codec_->sample_aspect_ratio =
      AVRational{settings_.pixelAspectHorizontalSpacing, settings_.pixelAspectVerticalSpacing};
  if (globalHeader) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  codec_->thread_count = threadsFor(framesPerSecond, settings_.height);
  av_opt_set(codec_->priv_data, "preset", kPreset, 0);
  av_opt_set(codec_->priv_data, "forced-idr", "1", 0);

  if (const int opened = avcodec_open2(codec_, codec, nullptr); opened < 0)
    return ffmpegError("opening the H.264 encoder", opened);
  // Has to follow avcodec_open2: with the global header flag, the parameter sets the track's
  // description needs are produced by opening the encoder.
  if (const int copied = avcodec_parameters_from_context(stream_->codecpar, codec_); copied < 0)
    return ffmpegError("describing the video track", copied);
  // Only a wish: the muxer may choose another time base when the header is written, which is why
  // drain rescales each packet.
  stream_->time_base = codec_->time_base;
  stream_->sample_aspect_ratio = codec_->sample_aspect_ratio;

  frame_->format = codec_->pix_fmt;
  frame_->width = codec_->width;
  frame_->height = codec_->height;
  if (const int got = av_frame_get_buffer(frame_, 0); got < 0) return ffmpegError("allocating a video frame", got);
  return {};
}

std::string FfmpegVideoEncoder::encode(const PixelBuffer& picture, std::int64_t ticks) {
  if (picture.pixelFormatType() != kPixelFormatBGRA) return "video picture is not BGRA";
  // An empty result is a dropped picture, not an error, so the writer carries on. Otherwise the
  // time from the timeline replaces the caller's from here on.
  const std::optional<std::int64_t> placed = timeline_->place(ticks);
  if (!placed) return {};
  ticks = *placed;
  // The encoder may still hold the frame's previous planes as a reference.
  if (const int writable = av_frame_make_writable(frame_); writable < 0)
    return ffmpegError("reusing the video frame", writable);
  if (picture.width() == settings_.width && picture.height() == settings_.height) {
    // A picture of the track's size only changes colour model; libyuv does that several times
    // faster than libswscale's general path, which would take half the time of a 1080p frame
    // at 30 a second on the writer's thread. Same BT.601 studio range.
    libyuv::ARGBToI420(picture.baseAddress(), static_cast<int>(picture.bytesPerRow()), frame_->data[0],
                       frame_->linesize[0], frame_->data[1], frame_->linesize[1], frame_->data[2], frame_->linesize[2],
                       picture.width(), picture.height());
    return send(ticks);
  }
  // The scaler is built for one source size and kept until a picture of another size comes.
  if (!sws_ || swsSourceWidth_ != picture.width() || swsSourceHeight_ != picture.height()) {
    sws_freeContext(sws_);
    sws_ = sws_getContext(picture.width(), picture.height(), AV_PIX_FMT_BGRA, settings_.width, settings_.height,
                          AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!sws_) return "no picture conversion for this size";
    swsSourceWidth_ = picture.width();
    swsSourceHeight_ = picture.height();
  }
  const std::uint8_t* source[1] = {picture.baseAddress()};
  const int sourceStride[1] = {static_cast<int>(picture.bytesPerRow())};
  sws_scale(sws_, source, sourceStride, 0, picture.height(), frame_->data, frame_->linesize);
  return send(ticks);
}

std::string FfmpegVideoEncoder::send(std::int64_t ticks) {
  const bool key = keyFrames_->askFor(ticks);
  frame_->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  frame_->pts = ticks;
  if (const int sent = avcodec_send_frame(codec_, frame_); sent < 0) return ffmpegError("encoding a picture", sent);
  // Counted before draining, because drain works out from it how many pictures the encoder holds
  // back.
  ++picturesSent_;
  return drain();
}

std::string FfmpegVideoEncoder::flush() {
  if (!codec_) return {};
  // A null frame tells the encoder that no more pictures come, so it releases those it holds.
  // AVERROR_EOF means it was told already, which makes a second flush harmless.
  if (const int sent = avcodec_send_frame(codec_, nullptr); sent < 0 && sent != AVERROR_EOF)
    return ffmpegError("finishing the video", sent);
  return drain();
}

std::string FfmpegVideoEncoder::drain() {
  for (;;) {
    const int received = avcodec_receive_packet(codec_, packet_);
    // EAGAIN means the encoder wants another picture before it gives a packet; EOF means it is
    // empty after a flush.
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return {};
    if (received < 0) return ffmpegError("encoding a picture", received);
    // At the first packet, the pictures sent beyond that one are the encoder's delay: if it
    // appears after the 11th picture, 10 are held.
    if (packetsReceived_++ == 0) keyFrames_->encoderHolds(picturesSent_ - 1, timeline_->interval());
    // Reported before the rescaling below, while pts is still in the kTimeBase units that the
    // cadence was set up with.
    if (packet_->flags & AV_PKT_FLAG_KEY) keyFrames_->made(packet_->pts);
    // The last picture lasts one interval; the track's duration counts it.
    if (packet_->duration <= 0) packet_->duration = timeline_->interval();
    av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    if (const int written = sink_(packet_, stream_); written < 0) return ffmpegError("writing the movie", written);
  }
}

}  // namespace platform::media::ffmpeg
