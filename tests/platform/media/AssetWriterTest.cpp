/*
 * Writes short movies through AssetWriter and checks what reached the disk by probing or decoding
 * the file with separate tools, so the writer's own word is not the only evidence. Tests of
 * content share writeMovie, which takes a writer from creation to a finished file; those of
 * refusals, queue depth and ready-made descriptors drive the writer directly. The order is create,
 * add inputs, start writing, start the session, append, finish. Only after the finish is the file
 * probed.
 */
#include "platform/media/AssetWriter.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "AssetWriterTestSupport.h"
#include "platform/foundation/FileManager.h"
#include "support/MovieProbe.h"

using namespace writer_test;

namespace {

// One recording to make. The defaults give 90 pictures of 640x480 with sound, and a test changes
// just the fields it is about.
struct Movie {
  int width = 640, height = 480;
  double seconds = 3.0, fps = 30.0;
  int sampleRate = 44100;
  double firstSoundAt = -0.01;  // relative to the first picture
  // Blue, green, red as OpenCV orders them, so the default is pure red.
  cv::Scalar colour{0, 0, 255};
  int pictureWidth = 0, pictureHeight = 0;  // 0: the track's size
};

// A movie of one colour with a tone, the session starting at the first picture (1000 s on the
// clock).
AssetWriterPtr writeMovie(const std::string& path, AssetFileType type, const Movie& m) {
  // The writer is returned after the finish so that a test can still read its status and error.
  // The checks here are EXPECT, because the ASSERT forms of googletest return without a value and
  // do not compile in a function that returns one.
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
  // The rate is scaled by 1000 to keep fractional rates: 30 gives 1000/30000 s, while 29.97 would
  // give 1000/29970 s.
  const MediaTime frameDuration = MediaTime::make(1000, static_cast<std::int32_t>(m.fps * 1000));
  double nextSound = base + m.firstSoundAt;
  const int frames = static_cast<int>(m.seconds * m.fps);
  for (int i = 0; i < frames; ++i) {
    const double t = base + i / m.fps;
    EXPECT_TRUE(appendWhenReady(*writer, *videoIn, picture(m.pictureWidth ? m.pictureWidth : m.width,
                                                  m.pictureHeight ? m.pictureHeight : m.height, m.colour, at(t),
                                                  frameDuration)));
    // Sound is appended up to the end of the current picture, so neither track runs far ahead. A
    // buffer lasts 1024/48000 = 21.3 ms: the first picture, ending at 33.3 ms, takes the buffers
    // at -10, 11.3 and 32.7 ms, later ones one or two. The second condition keeps a buffer from
    // starting after the movie's end.
    while (nextSound < t + 1 / m.fps && nextSound < base + m.seconds) {
      EXPECT_TRUE(appendWhenReady(*writer, *audioIn, tone(1024, at(nextSound))));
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

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FileTypeCase. Without it a failing case is printed as raw bytes.
void PrintTo(const FileTypeCase& c, std::ostream* os) { *os << c.file; }

class AssetWriterFileTypes : public ::testing::TestWithParam<FileTypeCase> {};

TEST_P(AssetWriterFileTypes, WritesH264AndAacOfTheSettingsStartingTogether) {
  const std::string path = moviePath(GetParam().file);
  Movie m;
  auto writer = writeMovie(path, GetParam().type, m);
  EXPECT_EQ(writer->status(), AssetWriterStatus::Completed) << writer->error();

  const auto probe = probeMovie(path);
  // Fatal, since the lines below dereference the probe; the same goes for the two streams.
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
  // The first sound buffer is stamped 10 ms before the session, yet the track has to start with
  // the pictures. The tolerance is below one picture (33 ms) and one AAC frame (1024/44100 = 23
  // ms).
  EXPECT_NEAR(MovieProbe::number(*audio, "start_time"), 0.0, 0.02);
  EXPECT_NEAR(MovieProbe::number(*audio, "duration"), 3.0, 0.1);
}

// Brands are four characters long, hence the two spaces that fill up "qt".
INSTANTIATE_TEST_SUITE_P(Both, AssetWriterFileTypes,
                         ::testing::Values(FileTypeCase{AssetFileType::QuickTimeMovie, "movie.mov", "qt  "},
                                           FileTypeCase{AssetFileType::MPEG4, "movie.mp4", "isom"}),
                         [](const auto& info) {
                           // Test names may not contain a dot, so the file name cannot serve here.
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
  // The margin of 6 allows for lossy coding and colour conversion. Swapped red and blue would be
  // off by 190.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(mean[c], m.colour[c], 6) << "channel " << c;
}

TEST(AssetWriter, APictureOfAnotherSizeIsScaledToTheTrack) {
  const std::string path = moviePath("scaled.mp4");
  Movie m;
  m.seconds = 0.3;
  // A quarter of the track's area. Left unscaled on black, the picture would bring the green mean
  // from 180 down to 45, so the mean colour below shows that the whole track is covered.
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
  // The tone is still fed at 48 kHz, so the writer has to convert it.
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
  // The probe reports ten times the level, so 52 is 5.2. This picture has 262 x 194 = 50,828
  // macroblocks, more than the 36,864 that level 5.2 allows in a frame.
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
  // Opening the encoder and encoding a picture this large takes far longer than two appends;
  // the pictures are made first, filling one would take about as long.
  const auto first = picture(4192, 3104, {1, 2, 3}, at(5), d);
  const auto second = picture(4192, 3104, {1, 2, 3}, at(5.1), d);
  // Appended back to back with no wait between, so that both are still pending at the readiness
  // check.
  ASSERT_TRUE(video->appendSampleBuffer(first));
  ASSERT_TRUE(video->appendSampleBuffer(second));
  EXPECT_FALSE(video->isReadyForMoreMediaData());
  EXPECT_TRUE(finish(*writer));
  // The pictures still waiting when the finish was asked for must not make it fail.
  EXPECT_EQ(writer->status(), AssetWriterStatus::Completed) << writer->error();
}

TEST(AssetWriter, AFileThatCannotBeMadeFailsAtStart) {
  auto writer = AssetWriter::create(moviePath("no-such-folder/movie.mov"), AssetFileType::QuickTimeMovie);
  writer->addInput(writer->makeVideoInput({640, 480, 640 * 480 * 6, 30, 1, 1}));
  // The missing folder is reported here, by the return value, the status and the error text, not
  // by an exception.
  EXPECT_FALSE(writer->startWriting());
  EXPECT_EQ(writer->status(), AssetWriterStatus::Failed);
  EXPECT_FALSE(writer->error().empty());
}

TEST(AssetWriter, AWriterGivenAnOpenFileWritesThatFileWhateverBecomesOfItsName) {
  const std::string path = moviePath("movie.mp4");
  // O_RDWR because the test reads the movie back through this same descriptor; O_EXCL makes sure
  // the file is a new one.
  const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  OpenWriter w = openWriter(path, AssetFileType::MPEG4, 320, 240, 44100, 2, file);
  // The name is gone before writing starts: the movie is still the file given.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_TRUE(w.writer->startWriting());
  w.writer->startSessionAtSourceTime(at(10));
  ASSERT_TRUE(feed(w, 45, 10));
  ASSERT_TRUE(finish(*w.writer));
  ASSERT_EQ(w.writer->status(), AssetWriterStatus::Completed) << w.writer->error();
  // Finishing must not bring the removed name back.
  EXPECT_FALSE(platform::fileExists(path));

  // What the descriptor holds is the whole movie.
  std::string bytes(1 << 16, '\0'), movie;
  // The test relies on the descriptor still being open after the finish. pread takes its own
  // offset, the bytes gathered so far, so the position the writer left does not matter. It ends on
  // 0 at the end of the file or on a negative result.
  for (ssize_t n; (n = ::pread(file, bytes.data(), bytes.size(), static_cast<off_t>(movie.size()))) > 0;)
    movie.append(bytes.data(), static_cast<std::size_t>(n));
  ::close(file);
  // The probing helpers take a path, so the bytes get a name again.
  const std::string kept = moviePath("kept.mp4");
  ASSERT_TRUE(platform::writeFileAtomically(kept, movie));
  EXPECT_EQ(decodeMessages(kept, "error"), "");
  EXPECT_EQ(decodedPictureCount(kept), 45);
}

TEST(AssetWriter, OddSizesAndUnknownRatesAreRefused) {
  auto writer = AssetWriter::create(moviePath("x.mov"), AssetFileType::QuickTimeMovie);
  // H.264 with 4:2:0 colour halves both sides, which an odd width does not allow. Each refused
  // setting is paired with an accepted one that differs in a single value, to pin down the cause.
  EXPECT_FALSE(writer->canApplyVideoSettings({641, 480, 1000, 30, 1, 1}));
  EXPECT_TRUE(writer->canApplyVideoSettings({640, 480, 1000, 30, 1, 1}));
  EXPECT_FALSE(writer->canApplyAudioSettings({12345, 2, 64000}));
  EXPECT_TRUE(writer->canApplyAudioSettings({22050, 2, 64000}));
  // Refused settings give a null input, which a caller has to check before adding it.
  EXPECT_EQ(writer->makeVideoInput({641, 480, 1000, 30, 1, 1}), nullptr);
}

TEST(AssetWriter, OnlyOneInputOfEachKindIsAdded) {
  auto writer = AssetWriter::create(moviePath("x.mov"), AssetFileType::QuickTimeMovie);
  auto first = writer->makeVideoInput({640, 480, 1000, 30, 1, 1});
  auto second = writer->makeVideoInput({640, 480, 1000, 30, 1, 1});
  writer->addInput(first);
  EXPECT_FALSE(writer->canAddInput(second));
  // An input already added counts as well: adding the same one twice is refused like a second one.
  EXPECT_FALSE(writer->canAddInput(first));
}
