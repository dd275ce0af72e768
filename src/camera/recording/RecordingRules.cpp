/*
 * Derives a recording's size, rates, file type and duration text from plain setting values,
 * without keeping any state. recordingVideoSettings does not turn the size itself, so it needs the
 * result of recordingSize when the picture is rotated.
 */
#include "camera/recording/RecordingRules.h"

#include "platform/foundation/StringFormat.h"

using platform::media::AssetFileType;

RecordingSize recordingSize(int formatWidth, int formatHeight, bool softwareRotate, long rotateIndex) {
  if (softwareRotate && (rotateIndex == 1 || rotateIndex == 3)) return {formatHeight, formatWidth};
  return {formatWidth, formatHeight};
}

std::int64_t recordingVideoBitRate(RecordingSize size) {
  // Widening the first factor makes the whole product 64-bit: 1920 x 1080 gives 12,441,600, but
  // 20,000 x 20,000 would give 2,400,000,000, too much for a 32-bit int.
  return static_cast<std::int64_t>(size.width) * size.height * 6;
}

platform::media::VideoOutputSettings recordingVideoSettings(RecordingSize size) {
  platform::media::VideoOutputSettings settings;
  settings.width = size.width;
  settings.height = size.height;
  settings.averageBitRate = recordingVideoBitRate(size);
  settings.maxKeyFrameInterval = 30;
  settings.pixelAspectHorizontalSpacing = 1;
  settings.pixelAspectVerticalSpacing = 1;
  return settings;
}

int recordingAudioSampleRate(int videoQuality) { return videoQuality == 0 || videoQuality == 1 ? 22050 : 44100; }

platform::media::AudioOutputSettings recordingAudioSettings(int videoQuality) {
  return {recordingAudioSampleRate(videoQuality), 2, 64000};
}

std::optional<AssetFileType> recordingFileType(int outputFormat) {
  if (outputFormat == 0) return AssetFileType::QuickTimeMovie;
  if (outputFormat == 1) return AssetFileType::MPEG4;
  return std::nullopt;
}

std::string displayRecordingDuration(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  // 3,725 seconds give "01:02:05". Two digits are only the minimum, so 360,000 seconds give
  // "100:00:00" and the hours do not wrap.
  return platform::format("%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds % 3600 / 60),
                          static_cast<int>(seconds % 60));
}
