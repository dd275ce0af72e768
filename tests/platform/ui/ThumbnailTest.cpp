/*
 * Writes small pictures and a movie into the test's home folder, has makeThumbnail read them back
 * and checks the size and a few pixels of the result. The expected size is the source scaled by
 * the smaller of the two side ratios, without enlarging. Files that are broken or absent must give
 * a null image.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/foundation/Paths.h"
#include "platform/ui/Thumbnail.h"
#include "support/MediaFiles.h"

using platform::makeThumbnail;
using platform::ThumbnailKind;

namespace {

// A picture whose left half is blue and right half yellow (OpenCV writes BGR).
std::string writeHalves(const std::string& name, int width, int height) {
  cv::Mat picture(height, width, CV_8UC3, cv::Scalar(255, 0, 0));
  // The right half takes the odd column: a width of 5 gives 2 blue and 3 yellow columns.
  picture(cv::Rect(width / 2, 0, width - width / 2, height)).setTo(cv::Scalar(0, 255, 255));
  const std::string path = platform::homeFolder() + "/" + name;
  cv::imwrite(path, picture);
  return path;
}

// Colours are compared with a tolerance on each channel, because JPEG and video coding are lossy
// and scaling blends neighbouring pixels.
bool near(QColor seen, QColor expected) {
  return std::abs(seen.red() - expected.red()) < 40 && std::abs(seen.green() - expected.green()) < 40 &&
         std::abs(seen.blue() - expected.blue()) < 40;
}

}  // namespace

struct PictureCase {
  const char* name;
  int width, height;
  QSize maxSize;
  QSize expected;
};

// GoogleTest finds this by argument lookup and prints the case with it when a test fails, instead
// of the raw bytes of the struct.
void PrintTo(const PictureCase& c, std::ostream* out) {
  *out << c.name << " " << c.width << "x" << c.height << " in " << c.maxSize.width() << "x" << c.maxSize.height();
}

class PictureThumbnail : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureThumbnail, IsThePictureFittedIntoTheSizeShown) {
  const PictureCase c = GetParam();
  const QImage thumbnail = makeThumbnail(writeHalves(c.name, c.width, c.height), ThumbnailKind::Picture, c.maxSize);
  ASSERT_FALSE(thumbnail.isNull());
  EXPECT_EQ(thumbnail.size(), c.expected);
  // The samples sit in the middle of each half, away from the blended seam: for 96 x 54 they are
  // (24, 27) and (72, 27), with the seam at x 48.
  EXPECT_TRUE(near(thumbnail.pixelColor(c.expected.width() / 4, c.expected.height() / 2), Qt::blue));
  EXPECT_TRUE(near(thumbnail.pixelColor(c.expected.width() * 3 / 4, c.expected.height() / 2), Qt::yellow));
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureThumbnail,
                         ::testing::Values(
                             // 96 / 640 = 0.15 against 72 / 360 = 0.2: 96 x 54.
                             PictureCase{"wide.jpg", 640, 360, {96, 72}, {96, 54}},
                             PictureCase{"tall.png", 300, 600, {96, 72}, {36, 72}},
                             PictureCase{"plain.bmp", 400, 300, {96, 72}, {96, 72}},
                             PictureCase{"scan.tiff", 800, 600, {48, 36}, {48, 36}},
                             PictureCase{"small.tif", 40, 30, {96, 72}, {40, 30}}));

TEST(Thumbnail, AMovieGivesItsFirstFrameFitted) {
  const std::string movie = platform::homeFolder() + "/green.mov";
  ASSERT_TRUE(makeTestMovie(movie, "color=c=0x00FF00:size=320x180:rate=10"));
  const QImage thumbnail = makeThumbnail(movie, ThumbnailKind::Movie, {96, 72});
  ASSERT_FALSE(thumbnail.isNull());
  // 96 / 320 = 0.3 against 72 / 180 = 0.4: the width decides, and 180 * 0.3 = 54.
  EXPECT_EQ(thumbnail.size(), QSize(96, 54));
  EXPECT_TRUE(near(thumbnail.pixelColor(48, 27), Qt::green));
}

TEST(Thumbnail, FilesThatDoNotDecodeGiveNoThumbnail) {
  const std::string home = platform::homeFolder();
  // The first bytes are the JPEG start marker, so the file looks like a JPEG until it is decoded.
  // Both streams are temporaries that close at the end of their statements, so the content is on
  // disk before it is read.
  std::ofstream(home + "/corrupt.jpg") << "\xFF\xD8\xFF not really a picture";
  std::ofstream(home + "/corrupt.mov") << "not really a movie";
  EXPECT_TRUE(makeThumbnail(home + "/corrupt.jpg", ThumbnailKind::Picture, {96, 72}).isNull());
  EXPECT_TRUE(makeThumbnail(home + "/corrupt.mov", ThumbnailKind::Movie, {96, 72}).isNull());
  EXPECT_TRUE(makeThumbnail(home + "/missing.png", ThumbnailKind::Picture, {96, 72}).isNull());
}

TEST(Thumbnail, APictureWithAnotherNameIsReadByItsContent) {
  const std::string png = writeHalves("named.png", 200, 100);
  const std::string renamed = platform::homeFolder() + "/a.jpg.txt";
  std::rename(png.c_str(), renamed.c_str());
  EXPECT_EQ(makeThumbnail(renamed, ThumbnailKind::Picture, {96, 72}).size(), QSize(96, 48));
}
