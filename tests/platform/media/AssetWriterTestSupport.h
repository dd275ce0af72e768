#pragma once
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/AssetWriter.h"
#include "platform/media/FourCC.h"
#include "support/AppendWhenReady.h"

// Pictures, sound and waits shared by the movie writer's tests.
namespace writer_test {

using namespace platform::media;

inline std::string moviePath(const std::string& name) { return std::string(std::getenv("HOME")) + "/" + name; }

inline MediaTime at(double seconds) {
  return MediaTime::make(static_cast<std::int64_t>(std::llround(seconds * 1e9)), kMediaClockTimescale);
}

inline std::shared_ptr<SampleBuffer> picture(int width, int height, cv::Scalar bgr, MediaTime time,
                                             MediaTime duration) {
  auto buffer = PixelBuffer::create(width, height, kPixelFormatBGRA);
  cv::Mat(height, width, CV_8UC4, buffer->baseAddress(), buffer->bytesPerRow())
      .setTo(cv::Scalar(bgr[0], bgr[1], bgr[2], 255));
  return SampleBuffer::makeVideo(std::move(buffer), {duration, time, {}});
}

inline std::shared_ptr<SampleBuffer> tone(int frames, MediaTime time) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[i] = static_cast<std::int16_t>(6000 * std::sin(i * 0.0575));
  return SampleBuffer::makeAudio({48000, 1}, std::move(samples), time);
}

inline bool finish(AssetWriter& writer) {
  std::promise<void> done;
  writer.finishWriting([&] { done.set_value(); });
  return done.get_future().wait_for(std::chrono::seconds(120)) == std::future_status::ready;
}

// A writer with a video input and, when sampleRate is not 0, an audio input, writing (into
// `file` when one is given).
struct OpenWriter {
  AssetWriterPtr writer;
  AssetWriterInputPtr video, audio;
};

inline OpenWriter openWriter(const std::string& path, AssetFileType type, int width, int height, int sampleRate,
                             int channels = 2, int file = -1) {
  OpenWriter open;
  open.writer = AssetWriter::create(path, type, file);
  open.video = open.writer->makeVideoInput({width, height, std::int64_t(width) * height * 6, 30, 1, 1});
  open.writer->addInput(open.video);
  if (sampleRate) {
    open.audio = open.writer->makeAudioInput({sampleRate, channels, 64000});
    open.writer->addInput(open.audio);
  }
  return open;
}

// Appends `count` pictures at `fps` a second from `base` seconds on the media clock, with their
// sound when the writer has an audio input; false once the writer stops taking them.
inline bool feed(OpenWriter& w, int count, double base, int width = 320, int height = 240, int fps = 30) {
  const MediaTime d = MediaTime::make(1, fps);
  std::int64_t sound = 0;  // samples at 48 kHz appended
  for (int i = 0; i < count; ++i) {
    const double t = base + static_cast<double>(i) / fps;
    // The colour follows the clock, so that pictures of one call go on from the last call's.
    const long number = std::lround(t * fps);
    if (!appendWhenReady(*w.writer, *w.video, picture(width, height, cv::Scalar(40, 90 + number % 120, 200), at(t), d)))
      return false;
    for (; w.audio && sound < std::int64_t(i + 1) * 48000 / fps; sound += 1024)
      if (!appendWhenReady(*w.writer, *w.audio, tone(1024, at(base + sound / 48000.0)))) return false;
  }
  return true;
}

}  // namespace writer_test
