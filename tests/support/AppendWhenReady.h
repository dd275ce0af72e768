#pragma once
#include <chrono>
#include <memory>
#include <thread>

#include "platform/media/AssetWriter.h"

// Appends once the input takes more, as a caller that must not drop anything would; false when
// the writer stops writing or the wait runs far past any encoder's pace. (The input says when it
// is ready only when asked.)
inline bool appendWhenReady(platform::media::AssetWriter& writer, platform::media::AssetWriterInput& input,
                            const std::shared_ptr<platform::media::SampleBuffer>& sample) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!input.isReadyForMoreMediaData()) {
    if (writer.status() != platform::media::AssetWriterStatus::Writing || std::chrono::steady_clock::now() > limit)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return input.appendSampleBuffer(sample);
}
