/*
 * Builds timed samples of either kind through two factories, which check their input first and
 * give null instead of a half-filled buffer. Video keeps the timing it is given, while audio works
 * out its duration from the amount of sound.
 */
#include "platform/media/SampleBuffer.h"

namespace platform::media {

SampleBuffer::SampleBuffer(MediaType type, SampleTiming timing) : mediaType_(type), timing_(timing) {}

std::shared_ptr<SampleBuffer> SampleBuffer::makeVideo(std::shared_ptr<PixelBuffer> image,
                                                      SampleTiming timing) {
  if (!image) return nullptr;
  auto buffer = std::make_shared<SampleBuffer>(MediaType::Video, timing);
  buffer->image_ = std::move(image);
  return buffer;
}

std::shared_ptr<SampleBuffer> SampleBuffer::makeAudio(AudioFormat format,
                                                      std::vector<std::int16_t> samples,
                                                      MediaTime presentationTimeStamp) {
  if (format.sampleRate <= 0 || format.channelCount <= 0) return nullptr;
  // Samples are counted across channels, so 2048 of them in stereo are 1024 frames; the check
  // above keeps this from dividing by zero.
  const auto frames = static_cast<std::int64_t>(samples.size()) / format.channelCount;
  SampleTiming timing{MediaTime::make(frames, format.sampleRate), presentationTimeStamp, {}};
  auto buffer = std::make_shared<SampleBuffer>(MediaType::Audio, timing);
  buffer->audioFormat_ = format;
  buffer->samples_ = std::move(samples);
  return buffer;
}

int SampleBuffer::numSamples() const {
  // A video buffer keeps the default channel count of zero and so reports no frames.
  return audioFormat_.channelCount > 0
             ? static_cast<int>(samples_.size()) / audioFormat_.channelCount
             : 0;
}

}  // namespace platform::media
