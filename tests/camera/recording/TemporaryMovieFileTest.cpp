#include "camera/recording/TemporaryMovieFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>

#include "platform/media/AssetWriter.h"
#include "platform/media/FourCC.h"
#include "support/AppendWhenReady.h"
#include "support/MovieProbe.h"
#include "support/OtherProcess.h"

using namespace platform::media;

// The recording lets go of its movie's file while the writer it gave the file to still works on
// it (a quit that gave up on a writer the disk holds): a new start still cannot take the movie
// until the writer is done with it.
TEST(TemporaryMovieFile, TheMovieStaysLockedUntilTheWriterGivenItIsDoneWithIt) {
  int error = 0;
  std::optional<TemporaryMovieFile> movie = TemporaryMovieFile::create(std::string(std::getenv("HOME")) + "/movie.mp4", &error);
  ASSERT_TRUE(movie) << error;
  const std::string path = movie->path();
  EXPECT_FALSE(lockIsFree(path));
  AssetWriterPtr writer = AssetWriter::create(path, AssetFileType::MPEG4, movie->fd());
  AssetWriterInputPtr video = writer->makeVideoInput({320, 240, 320 * 240 * 6, 30, 1, 1});
  writer->addInput(video);
  ASSERT_TRUE(writer->startWriting());
  const auto at = [](int picture) { return MediaTime::make(picture, 30); };
  writer->startSessionAtSourceTime(at(0));
  for (int i = 0; i < 45; ++i)
    ASSERT_TRUE(appendWhenReady(*writer, *video,
                                SampleBuffer::makeVideo(PixelBuffer::create(320, 240, kPixelFormatBGRA),
                                                        {MediaTime::make(1, 30), at(i), {}})));
  movie.reset();
  EXPECT_FALSE(lockIsFree(path)) << "the lock went with the recording's descriptor while the writer still wrote";
  std::promise<void> finished;
  writer->finishWriting([&] { finished.set_value(); });
  ASSERT_EQ(finished.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(writer->status(), AssetWriterStatus::Completed) << writer->error();
  EXPECT_TRUE(lockIsFree(path));
  EXPECT_EQ(decodedPictureCount(path), 45);
}
