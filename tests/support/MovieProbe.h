#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What ffprobe reports of a movie file: its container and each stream's fields, as text.
struct MovieProbe {
  std::map<std::string, std::string> format;               // format_name, duration, ...
  std::vector<std::map<std::string, std::string>> streams;  // codec_type, codec_name, width, ...

  // The first stream of the type ("video", "audio"), or nothing.
  std::optional<std::map<std::string, std::string>> stream(const std::string& codecType) const;
  static double number(const std::map<std::string, std::string>& fields, const std::string& key);
};

// Runs ffprobe on the file; nothing when ffprobe cannot read it as a movie.
std::optional<MovieProbe> probeMovie(const std::string& path);

// The movie's first picture (decoded by the ffmpeg program) as a BGR image file next to the
// movie, or "" when none could be decoded.
std::string extractFirstFrame(const std::string& moviePath, const std::string& imagePath);

// What the ffmpeg program reports while it decodes the whole movie, at the given log level
// ("error", "warning"); empty when it decodes without complaint.
std::string decodeMessages(const std::string& moviePath, const std::string& level);

// Pictures the first video stream decodes to (counted by ffprobe); -1 when it cannot be read.
int decodedPictureCount(const std::string& moviePath);

// Times of a stream's packets in file order, as ffprobe reads them back.
struct PacketTimes {
  double pts = 0, dts = 0;
  bool key = false;
};
std::vector<PacketTimes> probePackets(const std::string& moviePath, const std::string& codecType);

// Pictures in the first `fragments` fragments of a movie the writer wrote, as its key frames
// (where its fragments start) divide the video track; all of them when it has no more. A
// fragment holds a second of pictures, but the first, which the writer closes early.
int picturesInFragments(const std::string& moviePath, int fragments);

// The first sound track decoded by the ffmpeg program to mono 16-bit samples at the given rate,
// from the track's start; empty when there is none.
std::vector<std::int16_t> soundTrackOf(const std::string& moviePath, int sampleRate);
