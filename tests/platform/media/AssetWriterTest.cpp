#include "platform/media/AssetWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <thread>

#include "platform/foundation/Paths.h"
#include "platform/media/FourCC.h"
#include "support/MovieProbe.h"

using namespace platform::media;

namespace {

std::string moviePath(const char* name) { return std::string(std::getenv("HOME")) + "/" + name; }

std::shared_ptr<SampleBuffer> picture(int width, int height, cv::Scalar bgr, MediaTime at, MediaTime duration) {
  auto buffer = PixelBuffer::create(width, height, kPixelFormatBGRA);
  cv::Mat(height, width, CV_8UC4, buffer->baseAddress(), buffer->bytesPerRow()).setTo(cv::Scalar(bgr[0], bgr[1], bgr[2], 255));
  return SampleBuffer::makeVideo(std::move(buffer), {duration, at, {}});
}

std::shared_ptr<SampleBuffer> tone(int frames, MediaTime at) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[i] = static_cast<std::int16_t>(6000 * std::sin(i * 0.0575));
  return SampleBuffer::makeAudio({48000, 1}, std::move(samples), at);
}

MediaTime at(double seconds) { return MediaTime::make(static_cast<std::int64_t>(std::llround(seconds * 1e9)), kMediaClockTimescale); }

// Waits until the input takes more, as a caller that must not drop anything would.
bool appendWhenReady(AssetWriterInput& input, const std::shared_ptr<SampleBuffer>& sample) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!input.isReadyForMoreMediaData()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return input.appendSampleBuffer(sample);
}

bool finish(AssetWriter& writer) {
  std::promise<void> done;
  writer.finishWriting([&] { done.set_value(); });
  return done.get_future().wait_for(std::chrono::seconds(120)) == std::future_status::ready;
}

struct Movie {
  int width = 640, height = 480;
  double seconds = 3.0, fps = 30.0;
  int sampleRate = 44100;
  double firstSoundAt = -0.01;  // relative to the first picture
  cv::Scalar colour{0, 0, 255};
  int pictureWidth = 0, pictureHeight = 0;  // 0: the track's size
};

// A movie of one colour with a tone, the session starting at the first picture (1000 s on the
// clock).
AssetWriterPtr writeMovie(const std::string& path, AssetFileType type, const Movie& m) {
  auto writer = AssetWriter::create(path, type);
  VideoOutputSettings video{m.width, m.height, std::int64_t(m.width) * m.height * 6, 30, 1, 1};
  AudioOutputSettings audio{m.sampleRate, 2, 64000};
  auto videoIn = writer->makeVideoInput(video);
  auto audioIn = writer->makeAudioInput(audio);
  EXPECT_TRUE(writer->canAddInput(videoIn));
  writer->addInput(videoIn);
  EXPECT_TRUE(writer->canAddInput(audioIn));
  writer->addInput(audioIn);
  EXPECT_TRUE(writer->startWriting());
  const double base = 1000.0;
  writer->startSessionAtSourceTime(at(base));
  const MediaTime frameDuration = MediaTime::make(1000, static_cast<std::int32_t>(m.fps * 1000));
  double nextSound = base + m.firstSoundAt;
  const int frames = static_cast<int>(m.seconds * m.fps);
  for (int i = 0; i < frames; ++i) {
    const double t = base + i / m.fps;
    EXPECT_TRUE(appendWhenReady(*videoIn, picture(m.pictureWidth ? m.pictureWidth : m.width,
                                                  m.pictureHeight ? m.pictureHeight : m.height, m.colour, at(t),
                                                  frameDuration)));
    while (nextSound < t + 1 / m.fps && nextSound < base + m.seconds) {
      EXPECT_TRUE(appendWhenReady(*audioIn, tone(1024, at(nextSound))));
      nextSound += 1024.0 / 48000;
    }
  }
  EXPECT_TRUE(finish(*writer));
  return writer;
}

}  // namespace

struct FileTypeCase {
  AssetFileType type;
  const char* file;
  const char* majorBrand;
};

void PrintTo(const FileTypeCase& c, std::ostream* os) { *os << c.file; }

class AssetWriterFileTypes : public ::testing::TestWithParam<FileTypeCase> {};

TEST_P(AssetWriterFileTypes, WritesH264AndAacOfTheSettingsStartingTogether) {
  const std::string path = moviePath(GetParam().file);
  Movie m;
  auto writer = writeMovie(path, GetParam().type, m);
  EXPECT_EQ(writer->status(), AssetWriterStatus::Completed) << writer->error();

  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->format.at("TAG:major_brand"), GetParam().majorBrand);
  const auto video = probe->stream("video");
  const auto audio = probe->stream("audio");
  ASSERT_TRUE(video && audio);
  EXPECT_EQ(video->at("codec_name"), "h264");
  EXPECT_EQ(video->at("width"), "640");
  EXPECT_EQ(video->at("height"), "480");
  EXPECT_EQ(video->at("sample_aspect_ratio"), "1:1");
  EXPECT_EQ(audio->at("codec_name"), "aac");
  EXPECT_EQ(audio->at("sample_rate"), "44100");
  EXPECT_EQ(audio->at("channels"), "2");
  EXPECT_NEAR(MovieProbe::number(probe->format, "duration"), 3.0, 0.1);
  EXPECT_NEAR(MovieProbe::number(*video, "start_time"), 0.0, 0.02);
  EXPECT_NEAR(MovieProbe::number(*audio, "start_time"), 0.0, 0.02);
  EXPECT_NEAR(MovieProbe::number(*audio, "duration"), 3.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Both, AssetWriterFileTypes,
                         ::testing::Values(FileTypeCase{AssetFileType::QuickTimeMovie, "movie.mov", "qt  "},
                                           FileTypeCase{AssetFileType::MPEG4, "movie.mp4", "isom"}),
                         [](const auto& info) {
                           return std::string(info.param.type == AssetFileType::MPEG4 ? "MPEG4" : "QuickTimeMovie");
                         });

TEST(AssetWriter, PicturesKeepTheirColour) {
  const std::string path = moviePath("colour.mp4");
  Movie m;
  m.seconds = 0.5;
  m.colour = cv::Scalar(200, 40, 10);  // blue, green, red
  writeMovie(path, AssetFileType::MPEG4, m);
  const std::string png = extractFirstFrame(path, moviePath("first.png"));
  ASSERT_FALSE(png.empty());
  const cv::Scalar mean = cv::mean(cv::imread(png, cv::IMREAD_COLOR));
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(mean[c], m.colour[c], 6) << "channel " << c;
}

TEST(AssetWriter, APictureOfAnotherSizeIsScaledToTheTrack) {
  const std::string path = moviePath("scaled.mp4");
  Movie m;
  m.seconds = 0.3;
  m.pictureWidth = 320;
  m.pictureHeight = 240;
  m.colour = cv::Scalar(30, 180, 90);
  writeMovie(path, AssetFileType::MPEG4, m);
  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("video"));
  EXPECT_EQ(probe->stream("video")->at("width"), "640");
  const std::string png = extractFirstFrame(path, moviePath("scaled.png"));
  ASSERT_FALSE(png.empty());
  const cv::Scalar mean = cv::mean(cv::imread(png, cv::IMREAD_COLOR));
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(mean[c], m.colour[c], 6) << "channel " << c;
}

TEST(AssetWriter, SoundSampleRateFollowsTheSettings) {
  const std::string path = moviePath("low.mov");
  Movie m;
  m.seconds = 1.0;
  m.sampleRate = 22050;
  writeMovie(path, AssetFileType::QuickTimeMovie, m);
  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("audio"));
  EXPECT_EQ(probe->stream("audio")->at("sample_rate"), "22050");
}

TEST(AssetWriter, TheLargestCameraPictureGetsALevelAboveFivePointTwo) {
  const std::string path = moviePath("large.mp4");
  Movie m;
  m.width = 4192;
  m.height = 3104;
  m.seconds = 0.2;
  m.fps = 15;
  auto writer = writeMovie(path, AssetFileType::MPEG4, m);
  EXPECT_EQ(writer->status(), AssetWriterStatus::Completed) << writer->error();
  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("video"));
  EXPECT_EQ(probe->stream("video")->at("width"), "4192");
  EXPECT_GT(MovieProbe::number(*probe->stream("video"), "level"), 52);
}

TEST(AssetWriter, AnInputIsNotReadyWhileTwoPicturesWaitForTheEncoder) {
  auto writer = AssetWriter::create(moviePath("busy.mp4"), AssetFileType::MPEG4);
  auto video = writer->makeVideoInput({4192, 3104, 4192LL * 3104 * 6, 30, 1, 1});
  writer->addInput(video);
  ASSERT_TRUE(writer->startWriting());
  writer->startSessionAtSourceTime(at(5));
  const MediaTime d = MediaTime::make(1, 15);
  EXPECT_TRUE(video->isReadyForMoreMediaData());
  // Opening the encoder and encoding a picture this large takes far longer than two appends,
  // made one right after the other: the pictures are painted before either goes in.
  const auto first = picture(4192, 3104, {1, 2, 3}, at(5), d);
  const auto second = picture(4192, 3104, {1, 2, 3}, at(5.1), d);
  ASSERT_TRUE(video->appendSampleBuffer(first));
  ASSERT_TRUE(video->appendSampleBuffer(second));
  EXPECT_FALSE(video->isReadyForMoreMediaData());
  EXPECT_TRUE(finish(*writer));
  EXPECT_EQ(writer->status(), AssetWriterStatus::Completed) << writer->error();
}

TEST(AssetWriter, AFileThatCannotBeMadeFailsAtStart) {
  auto writer = AssetWriter::create(moviePath("no-such-folder/movie.mov"), AssetFileType::QuickTimeMovie);
  writer->addInput(writer->makeVideoInput({640, 480, 640 * 480 * 6, 30, 1, 1}));
  EXPECT_FALSE(writer->startWriting());
  EXPECT_EQ(writer->status(), AssetWriterStatus::Failed);
  EXPECT_FALSE(writer->error().empty());
}

TEST(AssetWriter, OddSizesAndUnknownRatesAreRefused) {
  auto writer = AssetWriter::create(moviePath("x.mov"), AssetFileType::QuickTimeMovie);
  EXPECT_FALSE(writer->canApplyVideoSettings({641, 480, 1000, 30, 1, 1}));
  EXPECT_TRUE(writer->canApplyVideoSettings({640, 480, 1000, 30, 1, 1}));
  EXPECT_FALSE(writer->canApplyAudioSettings({12345, 2, 64000}));
  EXPECT_TRUE(writer->canApplyAudioSettings({22050, 2, 64000}));
  EXPECT_EQ(writer->makeVideoInput({641, 480, 1000, 30, 1, 1}), nullptr);
}

TEST(AssetWriter, OnlyOneInputOfEachKindIsAdded) {
  auto writer = AssetWriter::create(moviePath("x.mov"), AssetFileType::QuickTimeMovie);
  auto first = writer->makeVideoInput({640, 480, 1000, 30, 1, 1});
  auto second = writer->makeVideoInput({640, 480, 1000, 30, 1, 1});
  writer->addInput(first);
  EXPECT_FALSE(writer->canAddInput(second));
  EXPECT_FALSE(writer->canAddInput(first));
}
