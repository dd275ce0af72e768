#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "AssetWriterTestSupport.h"
#include "platform/media/ffmpeg/MovieFirstFrame.h"
#include "support/MovieProbe.h"

using namespace writer_test;

namespace {

constexpr double kBase = 500.0;  // the session's start on the media clock

// Top-level boxes of an MPEG-4 file of the given type, counted by their headers.
int countBoxes(const std::string& path, const char type[4]) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int count = 0;
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    const auto byte = [&](std::size_t i) {
      return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    const std::uint64_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    if (size < 8) break;
    if (bytes.compare(at + 4, 4, type, 4) == 0) ++count;
    at += size;
  }
  return count;
}

// Where the movie's fragments start, in pictures from its first: at its key frames.
std::vector<int> fragmentStarts(const std::string& path) {
  std::vector<int> starts;
  int picture = 0;
  for (const PacketTimes& packet : probePackets(path, "video")) {
    if (packet.key) starts.push_back(picture);
    ++picture;
  }
  return starts;
}

}  // namespace

TEST(AssetWriterCrashSafety, AKilledWriterLeavesAMovieOfEveryWholeFragment) {
  const std::string path = moviePath("killed.mp4");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The writer dies as a crash would take it: no finish, no destructor, its thread mid-way.
    OpenWriter w = openWriter(path, AssetFileType::MPEG4, 320, 240, 44100);
    if (!w.writer->startWriting()) _exit(2);
    w.writer->startSessionAtSourceTime(at(kBase));
    feed(w, 100, kBase);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (countBoxes(path, "moof") < 3 && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    raise(SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: " << status;

  EXPECT_EQ(decodeMessages(path, "error"), "");
  // Fragments start at key frames, one a second after a shorter first: every whole one written
  // is there, and nothing of the one being filled.
  const int pictures = decodedPictureCount(path);
  const std::vector<int> starts = fragmentStarts(path);
  ASSERT_GE(starts.size(), 3u);
  EXPECT_EQ(starts[0], 0);
  for (std::size_t i = 2; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], 30) << i;
  EXPECT_EQ(pictures, starts.back() + 30);
  EXPECT_LT(pictures, 100);
  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("video") && probe->stream("audio"));
  EXPECT_NEAR(MovieProbe::number(*probe->stream("video"), "duration"), pictures / 30.0, 0.001);
  // The output list shows it as any other movie, for the recording to be found again.
  EXPECT_NE(movieFirstFrame(path, 160, 120), nullptr);
}

struct FinishedCase {
  AssetFileType type;
  const char* file;
};

class AssetWriterFinished : public ::testing::TestWithParam<FinishedCase> {};

TEST_P(AssetWriterFinished, IsAMovieOfTheWholeDurationThatTheOutputListReads) {
  const std::string path = moviePath(GetParam().file);
  OpenWriter w = openWriter(path, GetParam().type, 320, 240, 44100);
  ASSERT_TRUE(w.writer->startWriting());
  w.writer->startSessionAtSourceTime(at(kBase));
  feed(w, 75, kBase);  // two and a half seconds: the last fragment is a part one
  ASSERT_TRUE(finish(*w.writer));
  ASSERT_EQ(w.writer->status(), AssetWriterStatus::Completed) << w.writer->error();

  EXPECT_EQ(decodeMessages(path, "error"), "");
  EXPECT_EQ(decodedPictureCount(path), 75);
  const auto probe = probeMovie(path);
  ASSERT_TRUE(probe && probe->stream("video") && probe->stream("audio"));
  EXPECT_NEAR(MovieProbe::number(probe->format, "duration"), 2.5, 0.05);
  EXPECT_NEAR(MovieProbe::number(*probe->stream("video"), "duration"), 2.5, 0.001);
  const auto thumbnail = movieFirstFrame(path, 160, 120);
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->width(), 160);
}

INSTANTIATE_TEST_SUITE_P(Both, AssetWriterFinished,
                         ::testing::Values(FinishedCase{AssetFileType::QuickTimeMovie, "finished.mov"},
                                           FinishedCase{AssetFileType::MPEG4, "finished.mp4"}),
                         [](const auto& info) {
                           return std::string(info.param.type == AssetFileType::MPEG4 ? "MPEG4" : "QuickTimeMovie");
                         });

struct FirstFragmentCase {
  int width;
  int fps;
};

class AssetWriterFirstFragment : public ::testing::TestWithParam<FirstFragmentCase> {};

// A recording killed just after its first second keeps that second: the first fragment is in
// the file by then, however many pictures the encoder holds back at this size and rate on this
// machine.
TEST_P(AssetWriterFirstFragment, IsInTheFileOnceASecondOfPicturesIsHandedOver) {
  const int width = GetParam().width, height = width * 3 / 4, fps = GetParam().fps;
  const std::string path = moviePath("first.mp4");
  OpenWriter w = openWriter(path, AssetFileType::MPEG4, width, height, 44100);
  ASSERT_TRUE(w.writer->startWriting());
  w.writer->startSessionAtSourceTime(at(kBase));
  ASSERT_TRUE(feed(w, fps, kBase, width, height, fps));
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (countBoxes(path, "moof") == 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(countBoxes(path, "moof"), 1) << "no fragment in the file after a second of pictures";

  // The fragments after it are a second each.
  ASSERT_TRUE(feed(w, 2 * fps, kBase + 1, width, height, fps));
  ASSERT_TRUE(finish(*w.writer));
  const std::vector<int> starts = fragmentStarts(path);
  ASSERT_GE(starts.size(), 3u);
  EXPECT_EQ(starts[0], 0);
  EXPECT_LT(starts[1], fps);
  EXPECT_EQ(starts[2] - starts[1], fps);
}

INSTANTIATE_TEST_SUITE_P(SizesAndRates, AssetWriterFirstFragment,
                         ::testing::Values(FirstFragmentCase{320, 30}, FirstFragmentCase{1920, 30},
                                           FirstFragmentCase{1920, 10}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "WideAt" + std::to_string(info.param.fps);
                         });
