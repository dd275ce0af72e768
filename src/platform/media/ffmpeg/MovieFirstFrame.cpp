/*
 * Opens a movie, feeds packets of its best video stream to a decoder until one picture comes out,
 * and converts that picture to BGRA in a single scaling pass. Each FFmpeg object is owned by a
 * unique_ptr with its own deleter, so the early returns of null release whatever was made before
 * them. No state is kept between calls.
 */
#include "platform/media/ffmpeg/MovieFirstFrame.h"

#include <algorithm>
#include <cmath>

#include "platform/media/FourCC.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace platform::media {

namespace {

// A damaged file may hold megabytes of packets none of which decode: give up after these.
constexpr int kMaxPacketsWithoutPicture = 600;

// FFmpeg's close and free functions used here, except the scaler's, take the pointer's address and
// null it; that reaches only the deleter's own copy.
struct FormatCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// Receives the next decoded picture; false when the decoder needs more input or has ended.
bool receivePicture(AVCodecContext* codec, AVFrame* frame) { return avcodec_receive_frame(codec, frame) == 0; }

std::unique_ptr<AVFrame, FrameFreer> decodeFirstPicture(AVFormatContext* format, AVCodecContext* codec, int stream) {
  std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
  std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  if (!frame || !packet) return nullptr;
  int packetsTried = 0;
  // Only packets of the chosen stream count towards the limit, so interleaved sound does not use
  // it up.
  while (packetsTried < kMaxPacketsWithoutPicture && av_read_frame(format, packet.get()) >= 0) {
    const bool ours = packet->stream_index == stream;
    if (ours) {
      ++packetsTried;
      // The result is ignored on purpose: a packet the decoder refuses yields no picture, and the
      // next one is tried.
      avcodec_send_packet(codec, packet.get());
    }
    // av_read_frame hands over a new reference each time, so this one is dropped before the next
    // read or the return.
    av_packet_unref(packet.get());
    if (ours && receivePicture(codec, frame.get())) return frame;
  }
  // Pictures the decoder still holds (frame reordering) come out once it is drained.
  avcodec_send_packet(codec, nullptr);
  if (receivePicture(codec, frame.get())) return frame;
  return nullptr;
}

}  // namespace

std::shared_ptr<PixelBuffer> movieFirstFrame(const std::string& path, int maxWidth, int maxHeight) {
  if (maxWidth <= 0 || maxHeight <= 0) return nullptr;
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) return nullptr;
  // Owned only from here: a failed avformat_open_input frees its context itself.
  std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return nullptr;

  const AVCodec* decoder = nullptr;
  const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (stream < 0 || decoder == nullptr) return nullptr;
  std::unique_ptr<AVCodecContext, CodecFreer> codec(avcodec_alloc_context3(decoder));
  if (!codec || avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar) < 0) return nullptr;
  // One picture does not pay for a pool of decoding threads.
  codec->thread_count = 1;
  if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return nullptr;

  std::unique_ptr<AVFrame, FrameFreer> picture = decodeFirstPicture(format.get(), codec.get(), stream);
  if (!picture || picture->width <= 0 || picture->height <= 0) return nullptr;

  // Non-square pixels are shown wider or narrower than they are stored.
  double shownWidth = picture->width;
  const AVRational aspect = av_guess_sample_aspect_ratio(format.get(), format->streams[stream], picture.get());
  // 1440x1080 stored with a 4:3 pixel aspect is shown 1920 wide; an unknown aspect (0) keeps the
  // stored width.
  if (aspect.num > 0 && aspect.den > 0) shownWidth = picture->width * av_q2d(aspect);
  // 1920x1080 into 640x640 gives min(1, 0.333, 0.593), so 640x360.
  const double scale = std::min({1.0, maxWidth / shownWidth, maxHeight / static_cast<double>(picture->height)});
  // A very flat or narrow picture could round to 0, which neither scaler nor buffer could use.
  const int width = std::max(1, static_cast<int>(std::lround(shownWidth * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(picture->height * scale)));

  // The source is the stored size and the target the shown one, so this pass also squares the
  // pixels.
  std::unique_ptr<SwsContext, ScalerFreer> scaler(
      sws_getContext(picture->width, picture->height, static_cast<AVPixelFormat>(picture->format), width, height,
                     AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr, nullptr));
  std::shared_ptr<PixelBuffer> buffer = PixelBuffer::create(width, height, kPixelFormatBGRA);
  if (!scaler || !buffer) return nullptr;
  // BGRA is packed into one plane, so the other three stay empty.
  uint8_t* planes[4] = {buffer->baseAddress(), nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(buffer->bytesPerRow()), 0, 0, 0};
  if (sws_scale(scaler.get(), picture->data, picture->linesize, 0, picture->height, planes, strides) != height)
    return nullptr;
  return buffer;
}

}  // namespace platform::media
