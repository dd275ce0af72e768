#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/Authorization.h"
#include "platform/media/MediaTime.h"
#include "platform/media/PixelBuffer.h"

namespace platform::media {

struct SampleTiming {
  MediaTime duration;
  MediaTime presentationTimeStamp;
  MediaTime decodeTimeStamp;  // zero: decoded in presentation order
};

// Interleaved signed 16-bit PCM.
struct AudioFormat {
  int sampleRate = 0;
  int channelCount = 0;
};

// One timed unit of media: a video frame (a pixel buffer) or a run of audio samples.
class SampleBuffer {
 public:
  static std::shared_ptr<SampleBuffer> makeVideo(std::shared_ptr<PixelBuffer> image,
                                                 SampleTiming timing);
  static std::shared_ptr<SampleBuffer> makeAudio(AudioFormat format,
                                                 std::vector<std::int16_t> samples,
                                                 MediaTime presentationTimeStamp);

  MediaType mediaType() const { return mediaType_; }
  const SampleTiming& timing() const { return timing_; }
  MediaTime presentationTimeStamp() const { return timing_.presentationTimeStamp; }
  MediaTime duration() const { return timing_.duration; }
  MediaTime decodeTimeStamp() const { return timing_.decodeTimeStamp; }

  // Video: the picture. Null for audio.
  const std::shared_ptr<PixelBuffer>& imageBuffer() const { return image_; }

  // Audio: the format, the samples (frames x channels, interleaved) and the number of frames.
  const AudioFormat& audioFormat() const { return audioFormat_; }
  const std::vector<std::int16_t>& audioSamples() const { return samples_; }
  int numSamples() const;

  SampleBuffer(MediaType type, SampleTiming timing);

 private:
  MediaType mediaType_;
  SampleTiming timing_;
  std::shared_ptr<PixelBuffer> image_;
  AudioFormat audioFormat_;
  std::vector<std::int16_t> samples_;
};

}  // namespace platform::media
