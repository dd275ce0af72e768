/*
 * Inspects movies by running ffprobe and ffmpeg through the shell and parsing what they print.
 * Most functions judge by the output alone, since the helper that collects it drops the exit
 * status; an unreadable movie therefore shows as empty or missing data. Paths are quoted before
 * they enter a command.
 */
#include "support/MovieProbe.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

std::string run(const std::string& command) {
  std::string output;
  // pclose, run as the pipe goes out of scope, also waits for the command to end.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return output;
  char chunk[4096];
  while (size_t n = fread(chunk, 1, sizeof chunk, pipe.get())) output.append(chunk, n);
  return output;
}

std::string quoted(const std::string& path) {
  std::string out = "'";
  // A quote cannot be escaped inside single quotes, so it closes them, adds an escaped quote and
  // opens them again: it's becomes 'it'\''s'.
  for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::optional<std::map<std::string, std::string>> MovieProbe::stream(const std::string& codecType) const {
  for (const auto& s : streams) {
    const auto found = s.find("codec_type");
    if (found != s.end() && found->second == codecType) return s;
  }
  return std::nullopt;
}

double MovieProbe::number(const std::map<std::string, std::string>& fields, const std::string& key) {
  const auto found = fields.find(key);
  // A missing field gives -1, but one whose text is no number, such as N/A, gives 0.
  return found == fields.end() ? -1.0 : std::atof(found->second.c_str());
}

std::optional<MovieProbe> probeMovie(const std::string& path) {
  const std::string text = run("ffprobe -v error -show_format -show_streams " + quoted(path) + " 2>/dev/null");
  MovieProbe probe;
  std::map<std::string, std::string>* section = nullptr;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line == "[STREAM]") {
      probe.streams.emplace_back();
      // Adding a stream may move the earlier ones in memory, so the pointer is taken anew after
      // each addition.
      section = &probe.streams.back();
    } else if (line == "[FORMAT]") {
      section = &probe.format;
    } else if (line.starts_with("[/")) {
      section = nullptr;
    } else if (section) {
      const size_t eq = line.find('=');
      // Splits at the first equals sign, so a value may contain more: "TAG:title=a=b" gives the
      // key "TAG:title" and the value "a=b".
      if (eq != std::string::npos) (*section)[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  // ffprobe prints no format section for a file it cannot open.
  if (probe.format.empty()) return std::nullopt;
  return probe;
}

std::string extractFirstFrame(const std::string& moviePath, const std::string& imagePath) {
  const std::string command = "ffmpeg -v error -y -i " + quoted(moviePath) + " -frames:v 1 " + quoted(imagePath) +
                              " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return "";
  return imagePath;
}

std::string decodeMessages(const std::string& moviePath, const std::string& level) {
  // Decodes everything and discards the result; the messages come on the error stream, which is
  // merged into the output. The level goes in unquoted, so it must be a plain word.
  return run("ffmpeg -nostdin -v " + level + " -i " + quoted(moviePath) + " -f null - 2>&1");
}

int decodedPictureCount(const std::string& moviePath) {
  const std::string text = run("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                               "stream=nb_read_frames -of csv=p=0 " +
                               quoted(moviePath) + " 2>/dev/null");
  // "75" gives 75, while no output or N/A gives -1, which keeps a failure apart from a count of 0.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return -1;
  return std::atoi(text.c_str());
}

std::vector<PacketTimes> probePackets(const std::string& moviePath, const std::string& codecType) {
  // Any type other than "audio" selects the first video stream.
  const std::string text = run("ffprobe -v error -select_streams " + std::string(codecType == "audio" ? "a" : "v") +
                               ":0 -show_entries packet=pts_time,dts_time,flags -of csv=p=0 " + quoted(moviePath) +
                               " 2>/dev/null");
  std::vector<PacketTimes> packets;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    PacketTimes packet;
    char flags[8] = {};
    // Both times are needed, so a line with N/A for either is skipped; missing flags only leave
    // the packet not key. The 7 in the format leaves room for the closing zero in flags.
    if (std::sscanf(line.c_str(), "%lf,%lf,%7s", &packet.pts, &packet.dts, flags) < 2) continue;
    packet.key = flags[0] == 'K';
    packets.push_back(packet);
  }
  return packets;
}

int picturesInFragments(const std::string& moviePath, int fragments) {
  int pictures = 0, starts = 0;
  for (const PacketTimes& packet : probePackets(moviePath, "video")) {
    // Stops at the key picture that opens the next fragment. With key pictures at 0, 15 and 45,
    // two fragments give 45. If no further key picture comes, all packets are counted.
    if (packet.key && starts++ == fragments) break;
    ++pictures;
  }
  return pictures;
}

std::vector<std::int16_t> soundTrackOf(const std::string& moviePath, int sampleRate) {
  const std::string command = "ffmpeg -nostdin -v error -i " + quoted(moviePath) + " -map 0:a:0 -ac 1 -ar " +
                              std::to_string(sampleRate) + " -f s16le - 2>/dev/null";
  std::vector<std::int16_t> samples;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return samples;
  std::int16_t chunk[4096];
  // fread counts whole samples here, not bytes. They are stored as read, which relies on a
  // little-endian machine to match s16le.
  while (const size_t n = fread(chunk, sizeof chunk[0], std::size(chunk), pipe.get()))
    samples.insert(samples.end(), chunk, chunk + n);
  return samples;
}
