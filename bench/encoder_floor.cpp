// The floor of recording a movie: the movie's encoders alone on the pictures and sound the
// program records. A producer thread makes the simulated document camera's frames as the
// program's simulated camera makes them (pooled buffers, only the moving parts drawn again, at
// the camera's rate); an encoder thread converts each to 4:2:0 and encodes it through plain
// libavcodec calls with the options of the program's movie writer (libx264, its preset, bit
// rate, key-frame interval, no B-frames, the writer's thread count, global headers as an
// MPEG-4 file asks for) and throws the packets away. A sound thread takes the simulated
// microphone's buffers as they are heard and encodes them with FFmpeg's AAC encoder at the
// sound settings of the default video quality, converted by libswresample to the track's rate
// and channels as the writer converts them.
//
//   encoder_floor [--format WxH] [--fps N] [--seconds N] [--warmup N]
//
// It prints its own CPU share of a core over --seconds after a warm-up: the whole process, the
// producer thread (the camera's work, which the program's live figure already holds), x264
// alone (what is left but the sound thread) and AAC alone (the sound thread's conversion and
// encoding; making the tone is the microphone's work, left out as the camera's is). x264 takes
// no BGRA for a 4:2:0 movie (its RGB input is a different, 4:4:4 encoder), so the conversion is
// work any recorder of such a movie does: it is counted in x264 alone, with the same libyuv call
// the writer makes, and its share is printed apart. bench/measure_live_cpu.sh runs it beside the
// recording program.
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <libyuv/convert.h>

#include "camera/recording/RecordingRules.h"
#include "platform/media/FourCC.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/ffmpeg/FfmpegVideoEncoder.h"
#include "platform/media/ffmpeg/KeyFrameCadence.h"
#include "platform/media/simulated/SimulatedMicrophoneSignal.h"
#include "platform/media/simulated/SyntheticFrames.h"

using namespace platform::media;
using Encoder = platform::media::ffmpeg::FfmpegVideoEncoder;
using platform::media::ffmpeg::KeyFrameCadence;

namespace {

// Pictures the encoder may be behind by before new ones are dropped, as the writer bounds it.
constexpr std::size_t kMaxWaiting = 8;

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double clockSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

double threadCpuSeconds(std::thread& thread) {
  clockid_t clock{};
  if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0) return 0;
  return clockSeconds(clock);
}

struct Frame {
  std::shared_ptr<PixelBuffer> picture;
  std::int64_t number = 0;
};

class FrameQueue {
 public:
  // False when the encoder is too far behind: the picture is dropped.
  bool push(Frame frame) {
    std::lock_guard lock(mutex_);
    if (frames_.size() >= kMaxWaiting) return false;
    frames_.push_back(std::move(frame));
    changed_.notify_one();
    return true;
  }
  // Empty once closed and drained.
  std::optional<Frame> pop() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || !frames_.empty(); });
    if (frames_.empty()) return std::nullopt;
    Frame frame = std::move(frames_.front());
    frames_.pop_front();
    return frame;
  }
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Frame> frames_;
  bool closed_ = false;
};

bool fail(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  std::fprintf(stderr, "encoder_floor: %s: %s\n", what, text);
  return false;
}

// The writer's H.264 encoder, opened as the writer opens it for this size and rate.
class PlainEncoder {
 public:
  ~PlainEncoder() {
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
  }

  bool open(int width, int height, double fps) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return fail("libx264", AVERROR_ENCODER_NOT_FOUND);
    settings_ = recordingVideoSettings({width, height});
    codec_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    codec_->width = width;
    codec_->height = height;
    codec_->pix_fmt = AV_PIX_FMT_YUV420P;
    codec_->time_base = AVRational{1, Encoder::kTimeBase};
    codec_->framerate = av_d2q(fps, 100000);
    codec_->bit_rate = settings_.averageBitRate;
    codec_->gop_size = settings_.maxKeyFrameInterval;
    keyFrames_.emplace(Encoder::kTimeBase, settings_.maxKeyFrameInterval);
    codec_->max_b_frames = 0;
    codec_->sample_aspect_ratio =
        AVRational{settings_.pixelAspectHorizontalSpacing, settings_.pixelAspectVerticalSpacing};
    codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    codec_->thread_count = Encoder::threadsFor(fps, height);
    av_opt_set(codec_->priv_data, "preset", Encoder::kPreset, 0);
    av_opt_set(codec_->priv_data, "forced-idr", "1", 0);
    if (const int opened = avcodec_open2(codec_, codec, nullptr); opened < 0) return fail("opening libx264", opened);
    frame_->format = codec_->pix_fmt;
    frame_->width = width;
    frame_->height = height;
    if (const int got = av_frame_get_buffer(frame_, 0); got < 0) return fail("allocating a frame", got);
    interval_ = std::llround(Encoder::kTimeBase / fps);
    return true;
  }

  // Returns the thread CPU seconds the conversion took.
  double encode(const PixelBuffer& picture, std::int64_t number) {
    if (av_frame_make_writable(frame_) < 0) return 0;
    const double before = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
    libyuv::ARGBToI420(picture.baseAddress(), static_cast<int>(picture.bytesPerRow()), frame_->data[0],
                       frame_->linesize[0], frame_->data[1], frame_->linesize[1], frame_->data[2], frame_->linesize[2],
                       picture.width(), picture.height());
    const double converted = clockSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
    // Key frames where the writer asks for them, to start each fragment.
    const std::int64_t ticks = number * interval_;
    const bool key = keyFrames_->askFor(ticks);
    frame_->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    frame_->pts = ticks;
    if (avcodec_send_frame(codec_, frame_) >= 0) drain();
    return converted;
  }

  void flush() {
    avcodec_send_frame(codec_, nullptr);
    drain();
  }

  int threads() const { return codec_ ? codec_->thread_count : 0; }
  std::int64_t bytes() const { return bytes_; }

 private:
  void drain() {
    while (avcodec_receive_packet(codec_, packet_) >= 0) {
      bytes_ += packet_->size;
      if (packet_->flags & AV_PKT_FLAG_KEY) keyFrames_->made(packet_->pts);
      av_packet_unref(packet_);
    }
  }

  VideoOutputSettings settings_;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  std::int64_t interval_ = 3000;
  std::optional<KeyFrameCadence> keyFrames_;  // set by open
  std::int64_t bytes_ = 0;
};

// The writer's AAC encoder: the microphone's 16-bit mono samples converted to the track's rate
// and channels, encoded a whole frame at a time.
class PlainAacEncoder {
 public:
  ~PlainAacEncoder() {
    av_audio_fifo_free(fifo_);
    swr_free(&swr_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
  }

  bool open(const AudioOutputSettings& settings, int inputRate) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return fail("AAC", AVERROR_ENCODER_NOT_FOUND);
    codec_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    codec_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec_->sample_rate = settings.sampleRate;
    av_channel_layout_default(&codec_->ch_layout, settings.channelCount);
    codec_->bit_rate = settings.bitRatePerChannel * settings.channelCount;
    codec_->time_base = AVRational{1, settings.sampleRate};
    codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(codec_, codec, nullptr); opened < 0) return fail("opening AAC", opened);
    AVChannelLayout mono{};
    av_channel_layout_default(&mono, 1);
    if (const int made = swr_alloc_set_opts2(&swr_, &codec_->ch_layout, codec_->sample_fmt, codec_->sample_rate, &mono,
                                             AV_SAMPLE_FMT_S16, inputRate, 0, nullptr);
        made < 0 || swr_init(swr_) < 0)
      return fail("opening the resampler", made < 0 ? made : AVERROR(EINVAL));
    fifo_ = av_audio_fifo_alloc(codec_->sample_fmt, settings.channelCount, codec_->frame_size * 4);
    frame_->format = codec_->sample_fmt;
    frame_->sample_rate = codec_->sample_rate;
    frame_->nb_samples = codec_->frame_size;
    av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout);
    if (const int got = av_frame_get_buffer(frame_, 0); got < 0) return fail("allocating a sound frame", got);
    return fifo_ != nullptr;
  }

  void encode(const std::vector<std::int16_t>& samples) {
    const int room = swr_get_out_samples(swr_, static_cast<int>(samples.size()));
    if (room > capacity_) {
      converted_.assign(static_cast<std::size_t>(codec_->ch_layout.nb_channels), std::vector<float>(room));
      capacity_ = room;
    }
    std::vector<std::uint8_t*> planes;
    for (auto& plane : converted_) planes.push_back(reinterpret_cast<std::uint8_t*>(plane.data()));
    const std::uint8_t* in = reinterpret_cast<const std::uint8_t*>(samples.data());
    const int made = swr_convert(swr_, planes.data(), capacity_, &in, static_cast<int>(samples.size()));
    if (made <= 0) return;
    av_audio_fifo_write(fifo_, reinterpret_cast<void**>(planes.data()), made);
    while (av_audio_fifo_size(fifo_) >= codec_->frame_size) {
      if (av_frame_make_writable(frame_) < 0) return;
      av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->data), codec_->frame_size);
      frame_->pts = pts_;
      pts_ += codec_->frame_size;
      if (avcodec_send_frame(codec_, frame_) < 0) return;
      while (avcodec_receive_packet(codec_, packet_) >= 0) {
        bytes_ += packet_->size;
        av_packet_unref(packet_);
      }
    }
  }

  std::int64_t bytes() const { return bytes_; }

 private:
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVAudioFifo* fifo_ = nullptr;
  std::vector<std::vector<float>> converted_;
  int capacity_ = 0;
  std::int64_t pts_ = 0;
  std::atomic<std::int64_t> bytes_{0};
};

bool sizeArg(const char* text, int& width, int& height) { return std::sscanf(text, "%dx%d", &width, &height) == 2; }

}  // namespace

int main(int argc, char** argv) {
  int width = 1920, height = 1080;
  double fps = 30, seconds = 20, warmup = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool more = i + 1 < argc;
    if (arg == "--format" && more) sizeArg(argv[++i], width, height);
    else if (arg == "--fps" && more) fps = std::atof(argv[++i]);
    else if (arg == "--seconds" && more) seconds = std::atof(argv[++i]);
    else if (arg == "--warmup" && more) warmup = std::atof(argv[++i]);
    else {
      std::fprintf(stderr, "usage: encoder_floor [--format WxH] [--fps N] [--seconds N] [--warmup N]\n");
      return 2;
    }
  }
  if (width <= 0 || height <= 0 || width % 2 || height % 2 || !(fps > 0) || !(seconds > 0)) {
    std::fprintf(stderr, "encoder_floor: needs an even size, a rate and a time\n");
    return 2;
  }
  av_log_set_level(AV_LOG_ERROR);
  PlainEncoder encoder;
  if (!encoder.open(width, height, fps)) return 1;
  // The default video quality, "High", gives 44,100 Hz stereo.
  PlainAacEncoder sound;
  if (!sound.open(recordingAudioSettings(2), simulated::SimulatedMicrophoneSignal::kSampleRate)) return 1;

  FrameQueue queue;
  std::atomic<bool> stopping{false};
  std::atomic<std::int64_t> made{0}, dropped{0}, encoded{0};
  std::atomic<double> conversion{0}, soundEncoding{0};

  std::thread producer([&] {
    simulated::SyntheticFrames frames(simulated::SyntheticPicture::Scene::DocumentPage, width, height);
    const auto start = std::chrono::steady_clock::now();
    auto due = start;
    for (std::int64_t frame = 0; !stopping; ++frame) {
      auto image = frames.next(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), frame);
      ++made;
      if (!queue.push({std::move(image), frame})) ++dropped;
      due += std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / fps));
      const auto now = std::chrono::steady_clock::now();
      if (due < now) due = now;
      std::this_thread::sleep_until(due);
    }
    queue.close();
  });
  std::thread encoding([&] {
    while (std::optional<Frame> frame = queue.pop()) {
      const double spent = encoder.encode(*frame->picture, frame->number);
      conversion.store(conversion.load() + spent);
      ++encoded;
    }
    encoder.flush();
  });

  // The microphone's buffers as they are heard: each handed over once its last sample is.
  std::thread hearing([&] {
    simulated::SimulatedMicrophoneSignal signal(mediaClockNow(), 0);
    while (!stopping) {
      const std::int64_t wait = signal.nextBufferComplete().value - mediaClockNow().value;  // both in ns
      if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
      const auto buffer = signal.next();
      const double before = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
      sound.encode(buffer->audioSamples());
      soundEncoding.store(soundEncoding.load() + clockSeconds(CLOCK_THREAD_CPUTIME_ID) - before);
    }
  });

  std::this_thread::sleep_for(std::chrono::duration<double>(warmup));
  const auto wallStart = std::chrono::steady_clock::now();
  const double processStart = processCpuSeconds(), producerStart = threadCpuSeconds(producer);
  const double hearingStart = threadCpuSeconds(hearing);
  const double conversionStart = conversion.load(), soundStart = soundEncoding.load();
  const std::int64_t encodedStart = encoded, droppedStart = dropped;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double process = processCpuSeconds() - processStart;
  const double producing = threadCpuSeconds(producer) - producerStart;
  const double hearingThread = threadCpuSeconds(hearing) - hearingStart;
  const double converting = conversion.load() - conversionStart;
  const double aac = soundEncoding.load() - soundStart;
  const std::int64_t soundBytes = sound.bytes();
  const std::int64_t encodedNow = encoded - encodedStart, droppedNow = dropped - droppedStart;
  stopping = true;
  producer.join();
  encoding.join();
  hearing.join();

  const auto share = [wall](double cpu) { return cpu / wall * 100; };
  const std::string threads = encoder.threads() > 0 ? std::to_string(encoder.threads()) : std::string("auto");
  std::printf("encoder_floor: %dx%d at %g pictures a second, %.1f s: %lld encoded, %lld dropped, x264 threads %s\n",
              width, height, fps, wall, static_cast<long long>(encodedNow), static_cast<long long>(droppedNow),
              threads.c_str());
  const double x264 = process - producing - hearingThread;
  std::printf("x264 alone: %.1f%% of a core\n", share(x264));
  std::printf("  conversion to 4:2:0: %.1f%% of a core\n", share(converting));
  std::printf("  encoder: %.1f%% of a core\n", share(x264 - converting));
  std::printf("AAC alone: %.1f%% of a core (%.0f kbit/s so far)\n", share(aac), soundBytes * 8 / 1000.0 / (warmup + wall));
  std::printf("encoders alone: %.1f%% of a core\n", share(x264 + aac));
  std::printf("making the pictures and the tone (not counted): %.1f%% of a core\n",
              share(producing + hearingThread - aac));
  std::printf("whole process: %.1f%% of a core\n", share(process));
  if (droppedNow > 0)
    std::fprintf(stderr, "encoder_floor: the encoder fell behind and %lld pictures were dropped: the figure is low\n",
                 static_cast<long long>(droppedNow));
  return 0;
}
