/*
 * Checks how a camera photo becomes a snapshot: turned, annotations blended over it, a smaller PIP
 * photo pasted into a corner, and the result encoded. The single steps are tested first against
 * numbers worked by hand. The composed picture and the encoded bytes are then compared with the
 * same work done through plain OpenCV calls, so a change in order, rounding or encoder settings
 * shows as a difference.
 */
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "camera/snapshot/SnapshotPicture.h"

namespace {

bool identical(const cv::Mat& a, const cv::Mat& b) {
  // Size and type come first because OpenCV cannot compare matrices that differ in them. The
  // comparison yields one mask value per channel, and countNonZero takes a single channel only,
  // hence the reshape.
  return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(cv::Mat(a != b).reshape(1)) == 0;
}

// A picture whose every pixel differs, so that a misplaced copy shows.
cv::Mat gradient(int w, int h, int channels) {
  cv::Mat m(h, w, CV_8UC(channels));
  // Values step by 7 across, 13 down and 50 per channel, modulo 256, so shifted rows or swapped
  // channels change the result: x = 1, y = 2, channel 1 gives 7 + 26 + 50 = 83.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) m.ptr<unsigned char>(y)[x * channels + c] = static_cast<unsigned char>((x * 7 + y * 13 + c * 50) % 256);
  return m;
}

}  // namespace

TEST(SnapshotPicture, BlendOfOneChannel) {
  // The arguments are the layer's value, the picture's value and the layer's alpha: (255 * 102 + 0
  // * 153) / 255 = 102.
  EXPECT_EQ(blendSnapshotChannel(255, 0, 102), 102);
  EXPECT_EQ(blendSnapshotChannel(0, 255, 102), 153);
  EXPECT_EQ(blendSnapshotChannel(77, 200, 255), 77);
  EXPECT_EQ(blendSnapshotChannel(77, 200, 0), 200);
}

TEST(SnapshotPicture, BlendTouchesOnlyPaintedPixelsAndKeepsAlpha) {
  cv::Mat picture(2, 2, CV_8UC4, cv::Scalar(255, 255, 255, 255));
  cv::Mat layer = cv::Mat::zeros(2, 2, CV_8UC4);
  layer.at<cv::Vec4b>(0, 0) = {0, 0, 255, 102};
  // A colour with alpha 0 must leave no trace, even though its channels are not zero.
  layer.at<cv::Vec4b>(1, 1) = {10, 20, 30, 0};
  blendSnapshotAnnotations(picture, layer);
  // Blue and green become (0 * 102 + 255 * 153) / 255 = 153 and red stays 255. The last value is
  // the picture's own alpha, not the layer's 102.
  EXPECT_EQ(picture.at<cv::Vec4b>(0, 0), cv::Vec4b(153, 153, 255, 255));
  EXPECT_EQ(picture.at<cv::Vec4b>(1, 1), cv::Vec4b(255, 255, 255, 255));
  EXPECT_EQ(picture.at<cv::Vec4b>(0, 1), cv::Vec4b(255, 255, 255, 255));
}

TEST(SnapshotPicture, BlendStaysInsideBothImages) {
  cv::Mat picture(4, 6, CV_8UC4, cv::Scalar(0, 0, 0, 255));
  // Taller but narrower than the picture, so each image is the smaller one in one direction; they
  // share 4 rows and 3 columns.
  const cv::Mat layer(8, 3, CV_8UC4, cv::Scalar(255, 255, 255, 255));
  blendSnapshotAnnotations(picture, layer);
  // The last pixel of the shared area is painted, and its neighbour in column 3, beyond the layer,
  // keeps its black.
  EXPECT_EQ(picture.at<cv::Vec4b>(3, 2), cv::Vec4b(255, 255, 255, 255));
  EXPECT_EQ(picture.at<cv::Vec4b>(3, 3), cv::Vec4b(0, 0, 0, 255));
}

TEST(SnapshotPicture, RotationMovesTheTopLeftPixel) {
  // 3 wide, 2 high, marker at the top-left corner; where it ends, worked by hand.
  const struct {
    // 1 turns a quarter clockwise, 2 a half, 3 a quarter counterclockwise; 4 flips top to bottom,
    // 5 left to right. 0 and the unknown 9 leave the picture as it is.
    long r;
    int w, h, x, y;
  } cases[] = {{0, 3, 2, 0, 0}, {1, 2, 3, 1, 0}, {2, 3, 2, 2, 1}, {3, 2, 3, 0, 2}, {4, 3, 2, 0, 1}, {5, 3, 2, 2, 0}, {9, 3, 2, 0, 0}};
  for (const auto& c : cases) {
    // Made anew for each case, since the rotation changes the matrix in place, including its size.
    cv::Mat m = cv::Mat::zeros(2, 3, CV_8UC1);
    m.at<unsigned char>(0, 0) = 9;
    rotateSnapshotPicture(m, c.r);
    EXPECT_EQ(m.cols, c.w) << c.r;
    EXPECT_EQ(m.rows, c.h) << c.r;
    EXPECT_EQ(m.at<unsigned char>(c.y, c.x), 9) << c.r;
  }
}

TEST(SnapshotPicture, PipCornerPositions) {
  const cv::Size picture(1920, 1080), pip(480, 270);
  const struct {
    // 1 is bottom left, 2 top left, 3 top right, 4 bottom right; other values fall back to top
    // left. The offsets are 1920 - 480 = 1440 and 1080 - 270 = 810.
    int position, x, y;
  } cases[] = {{1, 0, 810}, {2, 0, 0}, {3, 1440, 0}, {4, 1440, 810}, {0, 0, 0}, {7, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(snapshotPipRect(c.position, picture, pip), cv::Rect(c.x, c.y, 480, 270)) << c.position;
}

TEST(SnapshotPicture, PipSizeIsAQuarterOfTheFrameHeight) {
  // 1080 / 4 = 270 high, and the PIP frame's proportion gives 270 * 1280 / 720 = 480 wide.
  EXPECT_EQ(snapshotPipSize(1080, 1280, 720, {1920, 1080}), cv::Size(480, 270));
  EXPECT_EQ(snapshotPipSize(1080, 640, 480, {1920, 1080}), cv::Size(360, 270));
  // Turned a quarter: still a quarter of the frame's height before turning.
  EXPECT_EQ(snapshotPipSize(1080, 1280, 720, {1080, 1920}), cv::Size(480, 270));
  // No PIP frame height: nothing, and no division.
  EXPECT_EQ(snapshotPipSize(1080, 1280, 0, {1920, 1080}), cv::Size());
  EXPECT_EQ(snapshotPipSize(0, 1280, 720, {1920, 1080}), cv::Size());
  // A very wide PIP frame would not fit: it is scaled down whole to the picture's width.
  EXPECT_EQ(snapshotPipSize(1080, 12800, 720, {1920, 1080}), cv::Size(1920, 270 * 1920 / 4800));
}

TEST(SnapshotPicture, ComposedPictureTurnsBlendsAndPastesThePip) {
  const cv::Mat photo = gradient(64, 36, 3);
  const cv::Mat pipPhoto = gradient(32, 18, 3);
  cv::Mat layer = cv::Mat::zeros(64, 36, CV_8UC4);  // turned size
  layer.at<cv::Vec4b>(40, 20) = {0, 0, 255, 255};
  // The PIP covers columns 0 to 15 and rows 0 to 8, so this mark has to vanish: the PIP is pasted
  // after the blend.
  layer.at<cv::Vec4b>(2, 2) = {0, 0, 255, 255};  // under the PIP corner
  SnapshotComposition composition;
  composition.isSupportSWRotate = true;
  composition.rotateIndex = 1;
  composition.frameH = 36;
  composition.pipFrame = {32, 18};
  composition.mergePosition = 2;
  const cv::Mat picture = composeSnapshotPicture(photo, layer, pipPhoto, composition);
  ASSERT_EQ(picture.size(), cv::Size(36, 64));
  ASSERT_EQ(picture.type(), CV_8UC4);

  // The plain library calls, step by step.
  cv::Mat expected;
  cv::cvtColor(photo, expected, cv::COLOR_BGR2BGRA);
  // Only the photo is turned; the PIP below is pasted upright.
  cv::rotate(expected, expected, cv::ROTATE_90_CLOCKWISE);
  // At alpha 255 the blend replaces the pixel outright, so a plain assignment matches it.
  expected.at<cv::Vec4b>(40, 20) = {0, 0, 255, 255};
  cv::Mat pip;
  cv::cvtColor(pipPhoto, pip, cv::COLOR_BGR2BGRA);
  cv::resize(pip, pip, {16, 9}, 0, 0, cv::INTER_LINEAR);  // 36 / 4 = 9 high, 32 * 9 / 18 = 16 wide
  pip.copyTo(expected(cv::Rect(0, 0, 16, 9)));
  EXPECT_TRUE(identical(picture, expected));
}

TEST(SnapshotPicture, NoPhotoGivesNoPicture) {
  EXPECT_TRUE(composeSnapshotPicture(cv::Mat(), cv::Mat(), cv::Mat(), {}).empty());
}

TEST(SnapshotPicture, EncoderParametersByFormatAndQuality) {
  // An unknown quality, such as 7, gets the middle setting, while an unknown format gets no
  // encoding at all. PNG's number falls as quality rises because it sets compression effort, not
  // loss.
  const struct {
    int format, quality;
    std::string ext;
    std::vector<int> params;
  } cases[] = {
      {0, 0, ".jpg", {cv::IMWRITE_JPEG_QUALITY, 50}},  {0, 1, ".jpg", {cv::IMWRITE_JPEG_QUALITY, 75}},
      {0, 2, ".jpg", {cv::IMWRITE_JPEG_QUALITY, 95}},  {1, 2, ".bmp", {}},
      {2, 0, ".png", {cv::IMWRITE_PNG_COMPRESSION, 9}}, {2, 1, ".png", {cv::IMWRITE_PNG_COMPRESSION, 5}},
      {2, 2, ".png", {cv::IMWRITE_PNG_COMPRESSION, 1}}, {3, 0, ".tiff", {cv::IMWRITE_TIFF_COMPRESSION, 5}},
      {3, 1, ".tiff", {cv::IMWRITE_TIFF_COMPRESSION, 5}}, {3, 2, ".tiff", {cv::IMWRITE_TIFF_COMPRESSION, 1}},
      {0, 7, ".jpg", {cv::IMWRITE_JPEG_QUALITY, 75}},
  };
  for (const auto& c : cases) {
    const auto encoding = snapshotEncoding(c.format, c.quality);
    ASSERT_TRUE(encoding);
    EXPECT_EQ(encoding->extension, c.ext);
    EXPECT_EQ(encoding->params, c.params) << c.format << c.quality;
  }
  EXPECT_FALSE(snapshotEncoding(4, 0));
}

TEST(SnapshotPicture, EncodedFilesMatchThePlainLibraryCall) {
  cv::Mat picture;
  cv::cvtColor(gradient(80, 60, 3), picture, cv::COLOR_BGR2BGRA);
  for (int format = 0; format <= 3; ++format)
    for (int quality = 0; quality <= 2; ++quality) {
      const auto encoding = snapshotEncoding(format, quality);
      const std::vector<unsigned char> bytes = encodeSnapshotPicture(picture, *encoding);
      ASSERT_FALSE(bytes.empty());
      std::vector<unsigned char> plain;
      // Shares its pixels with the picture. For JPEG, which has no alpha, the conversion allocates
      // a new three-channel buffer, so the picture stays intact for the later rounds.
      cv::Mat input = picture;
      if (format == 0) cv::cvtColor(picture, input, cv::COLOR_BGRA2BGR);
      // Written out here rather than taken from the encoding, so that wrong parameters there make
      // the bytes differ. The outer index is the format, the inner one the quality.
      const std::vector<int> params[] = {{cv::IMWRITE_JPEG_QUALITY, std::vector<int>{50, 75, 95}[quality]},
                                         {},
                                         {cv::IMWRITE_PNG_COMPRESSION, std::vector<int>{9, 5, 1}[quality]},
                                         {cv::IMWRITE_TIFF_COMPRESSION, std::vector<int>{5, 5, 1}[quality]}};
      cv::imencode(encoding->extension, input, plain, params[format]);
      EXPECT_EQ(bytes, plain) << format << quality;
      const cv::Mat back = cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
      if (format == 1) {
        // The library reads a BMP back as three channels; the file holds 32 bits a pixel.
        ASSERT_GT(bytes.size(), 30u);
        // The bit count is stored low byte first.
        EXPECT_EQ(bytes[28] | (bytes[29] << 8), 32);
        cv::Mat bgr;
        cv::cvtColor(picture, bgr, cv::COLOR_BGRA2BGR);
        EXPECT_TRUE(identical(back, bgr));
      } else {
        EXPECT_EQ(back.channels(), format == 0 ? 3 : 4) << format;
        // JPEG is lossy, so only its channel count is checked; PNG and TIFF must return each pixel
        // exactly.
        if (format != 0) {
          EXPECT_TRUE(identical(back, picture)) << format;
        }
      }
    }
}

TEST(SnapshotPicture, WithoutAPipFrameSizeThePipPhotoKeepsItsOwnProportion) {
  const cv::Mat photo = gradient(64, 36, 3);
  const cv::Mat pipPhoto = gradient(40, 30, 3);
  SnapshotComposition composition;
  composition.frameH = 0;  // no frame either: the photo's own height stands in
  composition.mergePosition = 3;
  const cv::Mat picture = composeSnapshotPicture(photo, cv::Mat(), pipPhoto, composition);
  ASSERT_EQ(picture.size(), cv::Size(64, 36));
  // 36 / 4 = 9 high, 40 * 9 / 30 = 12 wide, top right.
  cv::Mat pip;
  cv::cvtColor(pipPhoto, pip, cv::COLOR_BGR2BGRA);
  cv::resize(pip, pip, {12, 9}, 0, 0, cv::INTER_LINEAR);
  // Top right starts at column 64 - 12 = 52.
  EXPECT_TRUE(identical(picture(cv::Rect(52, 0, 12, 9)), pip));
  // Row 9 is the first below the PIP: the photo shows there unchanged, with an opaque alpha.
  EXPECT_EQ(picture.at<cv::Vec4b>(9, 52), cv::Vec4b(photo.at<cv::Vec3b>(9, 52)[0], photo.at<cv::Vec3b>(9, 52)[1],
                                                    photo.at<cv::Vec3b>(9, 52)[2], 255));
}

TEST(SnapshotPicture, APipTallerThanThePictureIsScaledInsideIt) {
  // A picture only 20 rows high from a frame 1080 high: the 270-row PIP is scaled down whole.
  const cv::Mat photo = gradient(100, 20, 3);
  const cv::Mat pipPhoto = gradient(64, 48, 3);
  SnapshotComposition composition;
  composition.frameH = 1080;
  composition.pipFrame = {640, 480};
  composition.mergePosition = 4;
  const cv::Mat picture = composeSnapshotPicture(photo, cv::Mat(), pipPhoto, composition);
  ASSERT_EQ(picture.size(), cv::Size(100, 20));
  const cv::Size pip = snapshotPipSize(1080, 640, 480, {100, 20});
  EXPECT_LE(pip.width, 100);
  EXPECT_EQ(pip.height, 20);
  // The division drops the fraction: 360 * 20 / 270 = 26.67 becomes 26.
  EXPECT_EQ(pip.width, 26);  // 360 x 270 scaled by 20 / 270
}
