#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AssetWriterTestSupport.h"
#include "platform/media/simulated/SimulatedMicrophoneSignal.h"
#include "support/MovieProbe.h"

using namespace writer_test;

namespace {

constexpr double kBase = 2000.0;  // the session's start on the media clock
const MediaTime kFrame = MediaTime::make(1, 30);

// Writes pictures at the given times (seconds from the session start) and finishes.
bool writePictures(const std::string& path, const std::vector<double>& times) {
  OpenWriter w = openWriter(path, AssetFileType::MPEG4, 160, 120, 0);
  if (!w.writer->startWriting()) return false;
  w.writer->startSessionAtSourceTime(at(kBase));
  for (const double t : times)
    if (!appendWhenReady(*w.writer, *w.video, picture(160, 120, cv::Scalar(20, 60, 90), at(kBase + t), kFrame)))
      return false;
  return finish(*w.writer) && w.writer->status() == AssetWriterStatus::Completed;
}

// The movie's sound as the ffmpeg program decodes and plays it: mono, 44.1 kHz, from time 0.
std::vector<std::int16_t> decodedSound(const std::string& path) {
  std::vector<std::int16_t> sound;
  const std::string command = "ffmpeg -nostdin -v error -i '" + path + "' -map 0:a -ac 1 -ar 44100 -f s16le -";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
  if (!pipe) return sound;
  std::int16_t chunk[4096];
  while (const std::size_t n = std::fread(chunk, sizeof chunk[0], std::size(chunk), pipe.get()))
    sound.insert(sound.end(), chunk, chunk + n);
  return sound;
}

// How smooth a steady tone came out, as the ffmpeg program decodes the movie's sound at
// 44.1 kHz: the longest run of near-silent samples, in seconds (silence put in), and the largest
// step from one sample to the next (sound cut out leaves a jump). The first and the last frame
// of the sound encoder, where it fades in and pads, are not counted.
struct ToneSmoothness {
  double longestQuiet = -1;
  int largestStep = -1;
};

ToneSmoothness toneSmoothness(const std::string& path) {
  constexpr std::size_t kEncoderFrame = 1024;
  const std::vector<std::int16_t> sound = decodedSound(path);
  std::int64_t run = 0, longest = 0;
  int step = 0;
  for (std::size_t i = kEncoderFrame; i + kEncoderFrame < sound.size(); ++i) {
    run = std::abs(sound[i]) < 200 ? run + 1 : 0;
    longest = std::max(longest, run);
    step = std::max(step, std::abs(sound[i + 1] - sound[i]));
  }
  return {static_cast<double>(longest) / 44100, step};
}

}  // namespace

TEST(AssetWriterTiming, PicturesAfterAStallOrSteppedBackAreMovedOnOrDroppedSoTimeAlwaysRises) {
  // Milliseconds from the start; the frame interval is 33.3 ms.
  struct Picture {
    double ms;
    double placedMs;  // -1: dropped
  };
  const std::vector<Picture> table = {
      {0, 0},          {33, 33.333},      {67, 66.667},  {100, 100},      // steady
      {400, 400},                                                          // after a stall
      {405, 433.333},  {410, -1},         {415, -1},     {440, 466.667},  // a burst
      {420, -1},                                                           // stepped back
      {500, 500},      {533.333, 533.333}, {533.333, -1},                  // stamped alike
      {560, 566.667},  {600, 600},        {630, 633.333}, {668, 666.667}, {700, 700},  // jitter
  };
  std::vector<double> times;
  std::vector<double> expected;
  for (const Picture& p : table) {
    times.push_back(p.ms / 1000);
    if (p.placedMs >= 0) expected.push_back(p.placedMs / 1000);
  }
  const std::string path = moviePath("stalls.mp4");
  ASSERT_TRUE(writePictures(path, times));

  const std::string warnings = decodeMessages(path, "warning");
  EXPECT_EQ(warnings.find("monotonic"), std::string::npos) << warnings;
  const auto packets = probePackets(path, "video");
  ASSERT_EQ(packets.size(), expected.size());
  for (std::size_t i = 0; i < packets.size(); ++i) {
    EXPECT_NEAR(packets[i].pts, expected[i], 0.0005) << "picture " << i;
    EXPECT_NEAR(packets[i].dts, expected[i], 0.0005) << "picture " << i;
  }
}

TEST(AssetWriterTiming, ACameraBehindItsRateStillGetsAKeyFrameEverySecond) {
  // Ten pictures a second where the camera promised thirty: thirty pictures are three seconds.
  std::vector<double> times;
  for (int i = 0; i < 60; ++i) times.push_back(i * 0.1);
  const std::string path = moviePath("slow.mp4");
  ASSERT_TRUE(writePictures(path, times));
  double lastKey = 0;
  for (const PacketTimes& p : probePackets(path, "video")) {
    if (!p.key) continue;
    EXPECT_LE(p.pts - lastKey, 1.0001) << "key frame at " << p.pts;
    lastKey = p.pts;
  }
  EXPECT_GE(lastKey, 5.0);
}

TEST(AssetWriterTiming, SoundIsHeardWithThePictureOfItsTime) {
  // Silence, then a tone from the first buffer after one second: heard that long after the
  // picture of that second is shown.
  constexpr int kFirstLoudBuffer = 47;  // 48,128 samples: 1.00267 s
  const std::string path = moviePath("onset.mp4");
  OpenWriter w = openWriter(path, AssetFileType::MPEG4, 160, 120, 44100);
  ASSERT_TRUE(w.writer->startWriting());
  w.writer->startSessionAtSourceTime(at(kBase));
  for (int i = 0; i < 60; ++i) {
    const auto still = picture(160, 120, cv::Scalar(20, 60, 90), at(kBase + i / 30.0), kFrame);
    ASSERT_TRUE(appendWhenReady(*w.writer, *w.video, still));
    for (int b = i * 1600 / 1024; b < (i + 1) * 1600 / 1024; ++b) {
      const MediaTime heard = at(kBase + b * 1024 / 48000.0);
      const bool silent = b < kFirstLoudBuffer;
      ASSERT_TRUE(appendWhenReady(*w.writer, *w.audio,
                                  silent ? SampleBuffer::makeAudio({48000, 1}, std::vector<std::int16_t>(1024), heard)
                                         : tone(1024, heard)));
    }
  }
  ASSERT_TRUE(finish(*w.writer));
  const auto pictures = probePackets(path, "video");
  ASSERT_EQ(pictures.size(), 60u);
  const std::vector<std::int16_t> sound = decodedSound(path);
  const auto loud = std::find_if(sound.begin(), sound.end(), [](std::int16_t x) { return std::abs(x) > 1000; });
  ASSERT_NE(loud, sound.end());
  EXPECT_NEAR(static_cast<double>(loud - sound.begin()) / 44100,
              pictures[30].pts + (kFirstLoudBuffer * 1024 / 48000.0 - 1.0), 0.005);
}

class AssetWriterSoundClock : public ::testing::TestWithParam<double> {};

TEST_P(AssetWriterSoundClock, SoundFromAMicrophoneWithASkewedClockEndsWithThePictures) {
  // Ten minutes of a lesson, fed as fast as the writer takes it.
  constexpr int kPictures = 10 * 60 * 30;
  const std::string path = moviePath("lesson.mp4");
  OpenWriter w = openWriter(path, AssetFileType::MPEG4, 64, 48, 44100);
  ASSERT_TRUE(w.writer->startWriting());
  w.writer->startSessionAtSourceTime(at(kBase));
  platform::media::simulated::SimulatedMicrophoneSignal microphone(at(kBase - 0.2), GetParam());
  const auto still = picture(64, 48, cv::Scalar(10, 20, 30), at(kBase), kFrame)->imageBuffer();
  for (int i = 0; i < kPictures; ++i) {
    const MediaTime t = at(kBase + i / 30.0);
    ASSERT_TRUE(appendWhenReady(*w.writer, *w.video, SampleBuffer::makeVideo(still, {kFrame, t, {}})));
    // The sound heard by the time of the next picture.
    while (microphone.nextBufferComplete().seconds() <= kBase + (i + 1) / 30.0)
      ASSERT_TRUE(appendWhenReady(*w.writer, *w.audio, microphone.next()));
  }
  ASSERT_TRUE(finish(*w.writer));
  ASSERT_EQ(w.writer->status(), AssetWriterStatus::Completed) << w.writer->error();

  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("video") && probe->stream("audio"));
  const auto end = [](const std::map<std::string, std::string>& s) {
    return MovieProbe::number(s, "start_time") + MovieProbe::number(s, "duration");
  };
  EXPECT_NEAR(end(*probe->stream("video")), 600.0, 0.001);
  EXPECT_NEAR(end(*probe->stream("audio")), end(*probe->stream("video")), 0.040);
  // Followed smoothly: no silence put in nor sound cut out, either heard as a drop-out. The
  // tone's amplitude of 8000 at 440 Hz moves at most 502 from one sample to the next.
  const ToneSmoothness tone = toneSmoothness(path);
  EXPECT_LT(tone.longestQuiet, 0.005);
  EXPECT_LT(tone.largestStep, 1000);
}

INSTANTIATE_TEST_SUITE_P(PartsPerMillion, AssetWriterSoundClock, ::testing::Values(1000.0, -1000.0),
                         [](const auto& info) { return info.param > 0 ? std::string("Fast") : std::string("Slow"); });
