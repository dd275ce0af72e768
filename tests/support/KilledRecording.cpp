/*
 * Forks a child that records a synthetic movie with the real writer and kills itself, while the
 * parent waits for it and inspects the file left behind. The child reports trouble by exiting
 * normally, so the parent accepts only a death by SIGKILL and then counts top-level boxes to
 * confirm how far the file got. The child creates the writer itself, because fork copies only the
 * calling thread.
 */
#include "support/KilledRecording.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/media/FourCC.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/SampleBuffer.h"
#include "support/AppendWhenReady.h"

using namespace platform::media;

namespace {

constexpr double kBase = 500.0;  // the session's start on the media clock

MediaTime at(double seconds) {
  // Rounded rather than cut off, so that a product just below a whole nanosecond does not lose
  // one.
  return MediaTime::make(static_cast<std::int64_t>(std::llround(seconds * 1e9)), kMediaClockTimescale);
}

// The child: writes, waits until the file holds what was asked (or, stopped first, finishes the
// movie), and dies as a crash takes it.
[[noreturn]] void recordAndDie(const std::string& path, int wholeFragments, AssetFileType type, bool stopped) {
  const int width = 320, height = 240;
  AssetWriterPtr writer = AssetWriter::create(path, type);
  AssetWriterInputPtr video = writer->makeVideoInput({width, height, std::int64_t(width) * height * 6, 30, 1, 1});
  writer->addInput(video);
  AssetWriterInputPtr audio = writer->makeAudioInput({44100, 2, 64000});
  writer->addInput(audio);
  // _exit skips the exit handlers and stream flushing inherited from the test process, which
  // belong to the parent.
  if (!writer->startWriting()) _exit(2);
  writer->startSessionAtSourceTime(at(kBase));
  const MediaTime frame = MediaTime::make(1, 30);
  std::int64_t sound = 0;  // samples at 48 kHz appended
  // For 2 fragments this is 75 pictures, or 2.5 seconds; the 15 extra ones are the half second
  // left over.
  const int pictures = wholeFragments * 30 + 15;
  for (int i = 0; i < pictures; ++i) {
    auto buffer = PixelBuffer::create(width, height, kPixelFormatBGRA);
    // A box moving over a still background: every picture differs, and none looks like a new
    // scene, so key frames come only as the writer asks for them.
    for (int y = 0; y < height; ++y) std::fill_n(buffer->row(y), width * 4, static_cast<std::uint8_t>(90 + y / 4));
    // The left edge moves 2 pixels a picture and wraps at 280, so the 40-pixel box ends at 318 at
    // most, within the row of 320. The factor 4 is the bytes of a BGRA pixel.
    for (int y = 100; y < 140; ++y) std::fill_n(buffer->row(y) + 4 * (2 * i % (width - 40)), 40 * 4, std::uint8_t{230});
    if (!appendWhenReady(*writer, *video, SampleBuffer::makeVideo(std::move(buffer), {frame, at(kBase + i / 30.0), {}})))
      _exit(3);
    // 1600 samples last as long as one picture (48000 / 30). After the first picture, sound goes
    // to 1024 and then 2048, so it covers the pictures so far and runs less than one block ahead.
    for (; sound < (i + 1) * 1600; sound += 1024) {
      std::vector<std::int16_t> tone(1024);
      // The phase follows the sample's place in the whole track, so the tone has no jump between
      // blocks.
      for (int s = 0; s < 1024; ++s) tone[s] = static_cast<std::int16_t>(6000 * std::sin((sound + s) * 0.0575));
      if (!appendWhenReady(*writer, *audio, SampleBuffer::makeAudio({48000, 1}, std::move(tone), at(kBase + sound / 48000.0))))
        _exit(3);
    }
  }
  if (stopped) {
    std::promise<void> finished;
    writer->finishWriting([&] { finished.set_value(); });
    // finishWriting reports through its callback; without this wait the kill could come before the
    // movie is finished.
    finished.get_future().wait();
    raise(SIGKILL);
  }
  // A fragment is whole once its media box is: its index reaches the file first.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < limit) {
    // Without fragments the header is enough. Running out of time still leads to the kill, and the
    // parent's own count then decides.
    if (wholeFragments == 0 ? countMovieBoxes(path, "moov") == 1 : countMovieBoxes(path, "mdat") >= wholeFragments) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  raise(SIGKILL);
  _exit(4);
}

}  // namespace

int countMovieBoxes(const std::string& path, const char type[4]) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int count = 0;
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])); };
    const std::uint64_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    // A box reaching past the end of the file is still being written and ends the count uncounted.
    // So does a size below 8, which could not cover its own header and at 0 would never advance.
    if (size < 8 || at + size > bytes.size()) break;
    if (bytes.compare(at + 4, 4, type, 4) == 0) ++count;
    at += size;
  }
  return count;
}

bool leaveKilledRecording(const std::string& path, int wholeFragments, AssetFileType type) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) recordAndDie(path, wholeFragments, type, false);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return false;
  // The count must match exactly: a file with one fragment more is refused as well.
  return wholeFragments == 0 ? countMovieBoxes(path, "moov") == 1 : countMovieBoxes(path, "moof") == wholeFragments;
}

bool leaveStoppedRecording(const std::string& path, int wholeFragments) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) recordAndDie(path, wholeFragments, AssetFileType::MPEG4, true);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return false;
  // The fragment index is written when the movie is finished, so its presence shows that the child
  // got through that step.
  return countMovieBoxes(path, "mfra") == 1;
}
