#include "platform/media/MovieCutBack.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "AssetWriterTestSupport.h"
#include "platform/foundation/FileManager.h"
#include "support/DiskFaults.h"
#include "support/KilledRecording.h"
#include "support/MovieProbe.h"

namespace fs = std::filesystem;
using namespace platform::media;

namespace {

std::string home() { return std::getenv("HOME"); }

// Where each top-level box of the file starts, in order.
std::vector<std::uintmax_t> boxStarts(const std::string& path) {
  std::vector<std::uintmax_t> starts;
  const std::string bytes = *platform::readFile(path);
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])); };
    const std::uint64_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    if (size < 8) break;
    starts.push_back(at);
    at += size;
  }
  return starts;
}

// The cut back of the movie at path, on the file held open for it as recovery holds it.
MovieCutBack cutBack(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return {};
  const MovieCutBack cut = cutBackToWholeFragments(fd, path);
  ::close(fd);
  return cut;
}

void zeroBytes(const std::string& path, std::uintmax_t from, std::size_t count) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  const std::vector<char> zeros(count, 0);
  ASSERT_EQ(::pwrite(fd, zeros.data(), count, static_cast<off_t>(from)), static_cast<ssize_t>(count));
  ::close(fd);
}

struct Tear {
  const char* what;
  // Damages a movie of three whole fragments (boxes: ftyp, moov, then moof and mdat three times)
  // of the given size.
  std::function<void(const std::string& path, const std::vector<std::uintmax_t>& boxes, std::uintmax_t size)> damage;
  int wholeFragmentsLeft;
};

void PrintTo(const Tear& tear, std::ostream* out) { *out << tear.what; }

class MovieCutBackTorn : public ::testing::TestWithParam<Tear> {};

}  // namespace

// What a kill or a power cut can leave of the last fragment, and what of the movie plays after.
TEST_P(MovieCutBackTorn, KeepsTheWholeFragmentsBeforeTheTearAndPlaysThemWithoutAMessage) {
  const std::string path = home() + "/movie.mp4";
  ASSERT_TRUE(leaveKilledRecording(path, 3));
  std::vector<std::uintmax_t> boxes = boxStarts(path);
  ASSERT_EQ(boxes.size(), 8u);
  const std::uintmax_t size = fs::file_size(path);
  const int pictures = picturesInFragments(path, GetParam().wholeFragmentsLeft);
  GetParam().damage(path, boxes, size);
  boxes.push_back(size);  // where a fourth fragment would have begun

  const MovieCutBack cut = cutBack(path);

  const int left = GetParam().wholeFragmentsLeft;
  EXPECT_EQ(cut.outcome, MovieCutBackOutcome::CutBack);
  EXPECT_EQ(cut.wholeFragments, left);
  // The file now ends where the next fragment began.
  EXPECT_EQ(fs::file_size(path), boxes[2 + 2 * left]);
  EXPECT_EQ(cut.keptBytes, boxes[2 + 2 * left]);
  EXPECT_EQ(decodeMessages(path, "error"), "");
  EXPECT_EQ(decodedPictureCount(path), pictures);
}

INSTANTIATE_TEST_SUITE_P(
    Tears, MovieCutBackTorn,
    ::testing::Values(
        Tear{"CutInsideTheLastMediaBox",
             [](const std::string& p, const auto&, std::uintmax_t size) { fs::resize_file(p, size - 100); }, 2},
        Tear{"CutInsideTheLastIndex", [](const std::string& p, const auto& boxes, auto) { fs::resize_file(p, boxes[6] + 40); }, 2},
        Tear{"CutInsideABoxHeader", [](const std::string& p, const auto& boxes, auto) { fs::resize_file(p, boxes[7] + 5); }, 2},
        Tear{"ADiskBlockOfZerosInTheLastMediaBox",
             [](const std::string& p, const auto& boxes, std::uintmax_t size) {
               const std::uintmax_t block = (boxes[7] + 4096 + 4095) / 4096 * 4096;
               ASSERT_LT(block + 4096, size);
               zeroBytes(p, block, 4096);
             },
             2},
        Tear{"ZerosWhereTheSecondIndexShouldBe",
             [](const std::string& p, const auto& boxes, auto) { zeroBytes(p, boxes[4], 16); }, 1},
        Tear{"ZerosAfterTheEnd",
             [](const std::string& p, const auto&, std::uintmax_t size) { fs::resize_file(p, size + 8192); }, 3},
        Tear{"AnIndexWhoseSamplesReachPastItsMediaBox",
             [](const std::string& p, const auto& boxes, auto) {
               // The third media box made shorter than its index says, and the file with it.
               const int fd = ::open(p.c_str(), O_RDWR);
               unsigned char head[4];
               ASSERT_EQ(::pread(fd, head, 4, static_cast<off_t>(boxes[7])), 4);
               const std::uint32_t shorter = (std::uint32_t(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3]) - 64;
               const unsigned char fixed[4] = {static_cast<unsigned char>(shorter >> 24), static_cast<unsigned char>(shorter >> 16),
                                               static_cast<unsigned char>(shorter >> 8), static_cast<unsigned char>(shorter)};
               ASSERT_EQ(::pwrite(fd, fixed, 4, static_cast<off_t>(boxes[7])), 4);
               ::close(fd);
               fs::resize_file(p, boxes[7] + shorter);
             },
             2}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(MovieCutBack, AMovieKilledBeforeItsFirstFragmentHasNothingToPlay) {
  const std::string path = home() + "/movie.mov";
  ASSERT_TRUE(leaveKilledRecording(path, 0, AssetFileType::QuickTimeMovie));
  const auto size = fs::file_size(path);
  const MovieCutBack cut = cutBack(path);
  EXPECT_EQ(cut.outcome, MovieCutBackOutcome::NoWholeFragment);
  EXPECT_EQ(cut.wholeFragments, 0);
  // Left as it is: the caller decides what becomes of it.
  EXPECT_EQ(fs::file_size(path), size);
}

TEST(MovieCutBack, WholeMoviesAndFilesThatAreNoMoviesAreLeftAsTheyAre) {
  // A movie killed between fragments, in QuickTime form.
  const std::string killed = home() + "/movie.mov";
  ASSERT_TRUE(leaveKilledRecording(killed, 2, AssetFileType::QuickTimeMovie));
  const auto killedSize = fs::file_size(killed);
  MovieCutBack cut = cutBack(killed);
  EXPECT_EQ(cut.outcome, MovieCutBackOutcome::Whole);
  EXPECT_EQ(cut.wholeFragments, 2);
  EXPECT_FALSE(cut.finished);
  EXPECT_EQ(fs::file_size(killed), killedSize);

  // A finished movie, its fragment index at the end.
  const std::string finished = home() + "/finished.mp4";
  writer_test::OpenWriter w = writer_test::openWriter(finished, AssetFileType::MPEG4, 160, 120, 0);
  ASSERT_TRUE(w.writer->startWriting());
  w.writer->startSessionAtSourceTime(writer_test::at(1));
  for (int i = 0; i < 45; ++i)
    ASSERT_TRUE(appendWhenReady(*w.writer, *w.video,
                                             writer_test::picture(160, 120, cv::Scalar(20, 40, 60 + i), writer_test::at(1 + i / 30.0),
                                                                  MediaTime::make(1, 30))));
  ASSERT_TRUE(writer_test::finish(*w.writer));
  const auto finishedSize = fs::file_size(finished);
  cut = cutBack(finished);
  EXPECT_EQ(cut.outcome, MovieCutBackOutcome::Whole);
  EXPECT_TRUE(cut.finished);
  EXPECT_EQ(fs::file_size(finished), finishedSize);

  const std::string text = home() + "/movie.mp4";
  ASSERT_TRUE(platform::writeFileAtomically(text, "not a movie at all"));
  EXPECT_EQ(cutBack(text).outcome, MovieCutBackOutcome::NotAMovie);
  EXPECT_EQ(platform::readFile(text), "not a movie at all");
}

namespace {

struct ReadError {
  const char* where;
  // The byte whose read fails, in a movie of three whole fragments whose fourth was torn (boxes:
  // ftyp, moov, then moof and mdat three times, then the torn box) of the given size.
  std::function<std::uintmax_t(const std::vector<std::uintmax_t>& boxes, std::uintmax_t size)> byte;
};

void PrintTo(const ReadError& error, std::ostream* out) { *out << error.where; }

class MovieCutBackReadError : public ::testing::TestWithParam<ReadError> {};

}  // namespace

// A read the disk fails shows nothing of the bytes it did not give: the movie is left exactly as
// it was, and the same movie, read whole, is cut where its bytes show the tear.
TEST_P(MovieCutBackReadError, LeavesTheMovieAsItIsAndSaysSo) {
  const std::string path = home() + "/movie.mp4";
  ASSERT_TRUE(leaveKilledRecording(path, 3));
  const std::vector<std::uintmax_t> boxes = boxStarts(path);
  ASSERT_EQ(boxes.size(), 8u);
  // The kill came while a fourth fragment was being written: its index is there, cut short.
  const std::string torn = *platform::readFile(path) + std::string("\0\0\x10\0moof\0\0\0\0", 12);
  ASSERT_TRUE(platform::writeFileAtomically(path, torn));
  {
    FailingRead failing(path, GetParam().byte(boxes, torn.size()));
    const MovieCutBack cut = cutBack(path);
    EXPECT_EQ(cut.outcome, MovieCutBackOutcome::Unreadable);
    EXPECT_EQ(cut.error, EIO);
    EXPECT_EQ(cut.cutBytes, 0u);
  }
  EXPECT_EQ(platform::readFile(path), torn);
  const MovieCutBack cut = cutBack(path);
  EXPECT_EQ(cut.outcome, MovieCutBackOutcome::CutBack);
  EXPECT_EQ(cut.wholeFragments, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, MovieCutBackReadError,
    ::testing::Values(ReadError{"InTheHeader", [](const auto&, auto) { return std::uintmax_t{10}; }},
                      ReadError{"InsideAFragment", [](const auto& boxes, auto) { return (boxes[5] + boxes[6]) / 2; }},
                      ReadError{"AtTheTail", [](const auto&, std::uintmax_t size) { return size - 6; }}),
    [](const auto& info) { return std::string(info.param.where); });
