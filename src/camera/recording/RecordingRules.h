#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/media/AssetWriter.h"

// The numbers and texts of a recording, as plain functions of the settings they depend on.

struct RecordingSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const RecordingSize&, const RecordingSize&) = default;
};

// The main format's size, swapped when the picture is turned a quarter in software (rotation
// index 1 or 3).
RecordingSize recordingSize(int formatWidth, int formatHeight, bool softwareRotate, long rotateIndex);

// Six bits a pixel a second, whatever the frame rate.
std::int64_t recordingVideoBitRate(RecordingSize size);

// H.264 at the size, its bit rate, square pixels, a key frame at least every 30 pictures.
platform::media::VideoOutputSettings recordingVideoSettings(RecordingSize size);

// The Recording video quality chooses the sound's sample rate only: 0 and 1 give 22,050 Hz,
// anything else 44,100 Hz.
int recordingAudioSampleRate(int videoQuality);

// Stereo AAC, 64,000 bits a second a channel.
platform::media::AudioOutputSettings recordingAudioSettings(int videoQuality);

// Output format 0: QuickTime movie; 1: MPEG-4; nothing for any other value.
std::optional<platform::media::AssetFileType> recordingFileType(int outputFormat);

// Whole seconds as "HH:MM:SS".
std::string displayRecordingDuration(std::int64_t seconds);
