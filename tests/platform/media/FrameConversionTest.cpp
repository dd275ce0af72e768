#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/media/FourCC.h"
#include "platform/media/PhotoOutput.h"
#include "platform/media/v4l2/FrameConversion.h"

using namespace platform::media;

namespace {

std::vector<std::uint8_t> readFile(const std::string& name) {
  std::ifstream in(std::string(VZ_TEST_DATA) + "/media/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// BT.601 with studio range, as a camera's YUV is coded, worked out from the standard's matrix.
std::array<int, 3> bgrOfYuv(int y, int u, int v) {
  const double c = 1.164 * (y - 16), d = u - 128, e = v - 128;
  const auto clamp = [](double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0))); };
  return {clamp(c + 2.018 * d), clamp(c - 0.391 * d - 0.813 * e), clamp(c + 1.596 * e)};
}

struct YuvColour {
  int y, u, v;
};

const YuvColour kColours[] = {{128, 128, 128}, {235, 128, 128}, {16, 128, 128},
                              {81, 90, 240},   {145, 54, 34},   {41, 240, 110}};

cv::Mat bgrOf(const PixelBuffer& picture) {
  const cv::Mat bgra(picture.height(), picture.width(), CV_8UC4,
                     const_cast<std::uint8_t*>(picture.baseAddress()), picture.bytesPerRow());
  cv::Mat bgr;
  cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
  return bgr;
}

double largestDifference(const cv::Mat& a, const cv::Mat& b) {
  double largest = 0;
  cv::minMaxLoc(cv::abs(a - b) + cv::abs(b - a), nullptr, &largest);
  return largest;
}


// A frame whose last byte lies just before a page that cannot be read: one byte read past its
// end stops the test with a fault, wherever the reading code lives.
class FrameBeforeGuardPage {
 public:
  explicit FrameBeforeGuardPage(std::size_t size) : size_(size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t readable = (size + page - 1) / page * page;
    mappingSize_ = readable + page;
    void* mapping = ::mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return;
    mapping_ = static_cast<std::uint8_t*>(mapping);
    if (::mprotect(mapping_ + readable, page, PROT_NONE) != 0) return;
    data_ = mapping_ + readable - size;
  }
  ~FrameBeforeGuardPage() {
    if (mapping_) ::munmap(mapping_, mappingSize_);
  }
  FrameBeforeGuardPage(const FrameBeforeGuardPage&) = delete;
  FrameBeforeGuardPage& operator=(const FrameBeforeGuardPage&) = delete;

  std::uint8_t* data() { return data_; }
  std::size_t size() const { return size_; }
  // Writes the bytes that fall inside the frame and leaves the rest.
  void put(std::size_t at, std::uint8_t value) {
    if (at < size_) data_[at] = value;
  }

 private:
  std::size_t size_;
  std::size_t mappingSize_ = 0;
  std::uint8_t* mapping_ = nullptr;
  std::uint8_t* data_ = nullptr;
};

// Every row of whole pixel pairs in one colour, line bytes apart, as far as the frame goes.
void paintYuyv(FrameBeforeGuardPage& frame, int width, int height, std::size_t line, const YuvColour& colour) {
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; x += 2) {
      const std::size_t at = static_cast<std::size_t>(row) * line + static_cast<std::size_t>(x) * 2;
      frame.put(at, static_cast<std::uint8_t>(colour.y)), frame.put(at + 1, static_cast<std::uint8_t>(colour.u));
      frame.put(at + 2, static_cast<std::uint8_t>(colour.y)), frame.put(at + 3, static_cast<std::uint8_t>(colour.v));
    }
}

void paintNv12(FrameBeforeGuardPage& frame, int width, int height, std::size_t line, const YuvColour& colour) {
  const auto rows = static_cast<std::size_t>(height);
  for (std::size_t row = 0; row < rows; ++row)
    for (int x = 0; x < width; ++x) frame.put(row * line + static_cast<std::size_t>(x), static_cast<std::uint8_t>(colour.y));
  for (std::size_t row = 0; row < (rows + 1) / 2; ++row)
    for (int x = 0; x < width; x += 2) {
      const std::size_t at = rows * line + row * line + static_cast<std::size_t>(x);
      frame.put(at, static_cast<std::uint8_t>(colour.u)), frame.put(at + 1, static_cast<std::uint8_t>(colour.v));
    }
}

}  // namespace

TEST(FrameConversion, YuyvBecomesTheColourOfTheStandardMatrixWithOpaqueAlpha) {
  for (const auto& colour : kColours) {
    SCOPED_TRACE(testing::Message() << colour.y << "," << colour.u << "," << colour.v);
    const int width = 8, height = 2, line = width * 2 + 8;  // rows padded as some drivers do
    std::vector<std::uint8_t> yuyv(static_cast<std::size_t>(line * height), 0);
    for (int row = 0; row < height; ++row)
      for (int x = 0; x < width; x += 2) {
        auto* pair = &yuyv[static_cast<std::size_t>(row * line + x * 2)];
        pair[0] = static_cast<std::uint8_t>(colour.y), pair[1] = static_cast<std::uint8_t>(colour.u);
        pair[2] = static_cast<std::uint8_t>(colour.y), pair[3] = static_cast<std::uint8_t>(colour.v);
      }
    auto picture = PixelBuffer::create(width, height, kPixelFormatBGRA);
    FrameDecoder decoder;
    ASSERT_EQ(decoder.decode(kMediaSubtypeYUYV, yuyv.data(), yuyv.size(), line, *picture),
              FrameDecodeResult::Decoded);
    const auto expected = bgrOfYuv(colour.y, colour.u, colour.v);
    for (int x : {0, 5})
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(picture->row(1)[x * 4 + c], expected[c], 3) << "channel " << c;
    EXPECT_EQ(picture->row(1)[7 * 4 + 3], 255);
  }
}

TEST(FrameConversion, Nv12TakesChromaFromThePlaneBelowTheLuma) {
  for (const auto& colour : kColours) {
    SCOPED_TRACE(testing::Message() << colour.y << "," << colour.u << "," << colour.v);
    const int width = 4, height = 4;
    std::vector<std::uint8_t> nv12(static_cast<std::size_t>(width * height), static_cast<std::uint8_t>(colour.y));
    for (int i = 0; i < width * height / 4; ++i)
      nv12.insert(nv12.end(), {static_cast<std::uint8_t>(colour.u), static_cast<std::uint8_t>(colour.v)});
    auto picture = PixelBuffer::create(width, height, kPixelFormatBGRA);
    FrameDecoder decoder;
    ASSERT_EQ(decoder.decode(kMediaSubtypeNV12, nv12.data(), nv12.size(), width, *picture),
              FrameDecodeResult::Decoded);
    const auto expected = bgrOfYuv(colour.y, colour.u, colour.v);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(picture->row(3)[3 * 4 + c], expected[c], 3) << "channel " << c;
    EXPECT_EQ(picture->row(3)[3 * 4 + 3], 255);
  }
}

TEST(FrameConversion, RawFramesShorterThanThePictureAreRefused) {
  auto picture = PixelBuffer::create(16, 16, kPixelFormatBGRA);
  const std::vector<std::uint8_t> bytes(16 * 2 * 16 - 1, 128);
  FrameDecoder decoder;
  EXPECT_EQ(decoder.decode(kMediaSubtypeYUYV, bytes.data(), bytes.size(), 32, *picture),
            FrameDecodeResult::TooShort);
  EXPECT_EQ(decoder.decode(kMediaSubtypeYUYV, bytes.data(), bytes.size() + 1, 16, *picture),
            FrameDecodeResult::TooShort);  // a row shorter than the picture's
  EXPECT_EQ(decoder.decode(kMediaSubtypeNV12, bytes.data(), 16 * 16 + 16 * 8 - 1, 16, *picture),
            FrameDecodeResult::TooShort);
  EXPECT_EQ(decoder.decode(fourCC("H264"), bytes.data(), bytes.size(), 0, *picture),
            FrameDecodeResult::UnsupportedFormat);
}

TEST(FrameConversion, ACameraJpegOfAPageDecodesToThePagesPixels) {
  const auto jpeg = readFile("page_320x180.jpg");
  const cv::Mat page = cv::imread(std::string(VZ_TEST_DATA) + "/media/page_320x180.png", cv::IMREAD_COLOR);
  ASSERT_FALSE(jpeg.empty());
  ASSERT_EQ(page.size(), cv::Size(320, 180));
  auto picture = PixelBuffer::create(320, 180, kPixelFormatBGRA);
  FrameDecoder decoder;
  ASSERT_EQ(decoder.decode(kMediaSubtypeMJPEG, jpeg.data(), jpeg.size(), 0, *picture),
            FrameDecodeResult::Decoded);
  const cv::Mat decoded = bgrOf(*picture);

  // The same bytes through the image library's own reader.
  const cv::Mat reference = cv::imdecode(jpeg, cv::IMREAD_COLOR);
  EXPECT_LE(largestDifference(decoded, reference), 2);
  // And close to the page before it was compressed: no shift, no swapped channels.
  cv::Mat difference;
  cv::absdiff(decoded, page, difference);
  const cv::Scalar meanError = cv::mean(difference);
  for (int c = 0; c < 3; ++c) EXPECT_LT(meanError[c], 4.0) << "channel " << c;
  // The page's margin is white paper, the dot under the text is red.
  const auto* paper = picture->row(60) + 290 * 4;
  for (int c = 0; c < 3; ++c) EXPECT_GT(paper[c], 200) << "channel " << c;
  const auto* dot = picture->row(118) + 181 * 4;
  EXPECT_GT(dot[2], 150);
  EXPECT_LT(dot[0], 100);
  std::vector<cv::Mat> channels;
  cv::split(cv::Mat(180, 320, CV_8UC4, picture->baseAddress(), picture->bytesPerRow()), channels);
  double lowestAlpha = 0;
  cv::minMaxLoc(channels[3], &lowestAlpha);
  EXPECT_EQ(lowestAlpha, 255);
}

TEST(FrameConversion, AFrameWithoutHuffmanTablesDecodesWithTheStandardOnes) {
  // Many UVC cameras leave the tables out of every MJPEG frame and rely on the standard ones,
  // which is what the encoder of the fixture used.
  const auto jpeg = readFile("page_320x180.jpg");
  std::vector<std::uint8_t> bare(jpeg.begin(), jpeg.begin() + 2);
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
    const std::size_t length = 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    if (jpeg[at + 1] != 0xC4) bare.insert(bare.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at),
                                          jpeg.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  bare.insert(bare.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
  ASSERT_LT(bare.size(), jpeg.size());  // the tables were there and are gone

  auto withTables = PixelBuffer::create(320, 180, kPixelFormatBGRA);
  auto withoutTables = PixelBuffer::create(320, 180, kPixelFormatBGRA);
  FrameDecoder decoder;
  ASSERT_EQ(decoder.decode(kMediaSubtypeMJPEG, jpeg.data(), jpeg.size(), 0, *withTables), FrameDecodeResult::Decoded);
  ASSERT_EQ(decoder.decode(kMediaSubtypeMJPEG, bare.data(), bare.size(), 0, *withoutTables),
            FrameDecodeResult::Decoded);
  EXPECT_EQ(largestDifference(bgrOf(*withTables), bgrOf(*withoutTables)), 0);
}

TEST(FrameConversion, ATruncatedOrCorruptJpegIsDamaged) {
  const auto truncated = readFile("page_320x180_truncated.jpg");
  ASSERT_FALSE(truncated.empty());
  auto picture = PixelBuffer::create(320, 180, kPixelFormatBGRA);
  FrameDecoder decoder;
  EXPECT_EQ(decoder.decode(kMediaSubtypeMJPEG, truncated.data(), truncated.size(), 0, *picture),
            FrameDecodeResult::Damaged);

  // A marker in the middle of the picture data, as a lost USB packet leaves it.
  auto corrupt = readFile("page_320x180.jpg");
  const std::size_t middle = corrupt.size() / 2;
  std::fill(corrupt.begin() + static_cast<std::ptrdiff_t>(middle),
            corrupt.begin() + static_cast<std::ptrdiff_t>(middle + 32), 0x00);
  corrupt[middle + 32] = 0xFF, corrupt[middle + 33] = 0xD9;
  EXPECT_EQ(decoder.decode(kMediaSubtypeMJPEG, corrupt.data(), corrupt.size(), 0, *picture),
            FrameDecodeResult::Damaged);

  // The decoder keeps working after a damaged frame.
  const auto whole = readFile("page_320x180.jpg");
  EXPECT_EQ(decoder.decode(kMediaSubtypeMJPEG, whole.data(), whole.size(), 0, *picture),
            FrameDecodeResult::Decoded);
}

TEST(FrameConversion, BytesThatAreNoJpegNeverReachADecoder) {
  auto picture = PixelBuffer::create(320, 180, kPixelFormatBGRA);
  FrameDecoder decoder;
  // 128 zero bytes and "DICM": what a medical-image reader would take for its own.
  std::vector<std::uint8_t> dicom(128, 0);
  dicom.insert(dicom.end(), {'D', 'I', 'C', 'M', 0x02, 0x00, 0x00});
  ASSERT_EQ(dicom.size(), 135u);
  EXPECT_EQ(decoder.decode(kMediaSubtypeMJPEG, dicom.data(), dicom.size(), 0, *picture),
            FrameDecodeResult::NotJpeg);

  std::vector<std::uint8_t> png;
  cv::imencode(".png", cv::Mat(180, 320, CV_8UC3, cv::Scalar(1, 2, 3)), png);
  EXPECT_EQ(decoder.decode(kMediaSubtypeMJPEG, png.data(), png.size(), 0, *picture),
            FrameDecodeResult::NotJpeg);
  EXPECT_EQ(decoder.decode(kMediaSubtypeMJPEG, png.data(), 0, 0, *picture), FrameDecodeResult::NotJpeg);
}

TEST(FrameConversion, AJpegOfAnotherSizeIsRefusedFromItsHeader) {
  // Start of image, a frame header claiming 17732 x 17492 and three components, a scan header.
  std::vector<std::uint8_t> claim = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x44, 0x54, 0x45, 0x44,
                                     0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01,
                                     0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11,
                                     0x00, 0x3F, 0x00};
  claim.resize(133, 0x55);
  auto picture = PixelBuffer::create(320, 180, kPixelFormatBGRA);
  FrameDecoder decoder;
  EXPECT_EQ(decoder.decode(kMediaSubtypeMJPEG, claim.data(), claim.size(), 0, *picture),
            FrameDecodeResult::WrongSize);

  const auto page = readFile("page_320x180.jpg");
  auto other = PixelBuffer::create(640, 360, kPixelFormatBGRA);
  EXPECT_EQ(decoder.decode(kMediaSubtypeMJPEG, page.data(), page.size(), 0, *other),
            FrameDecodeResult::WrongSize);
}

TEST(FrameConversion, AFrameWhoseHeaderClaimsAHugeSizeIsRefusedBeforeDecoding) {
  // Found by fuzzing: a stream of 8 x 5 pictures, and a damaged frame whose header claims
  // 12079 x 49466 (decoded whole, it took gigabytes and seconds). It is dropped, never decoded.
  const auto claim = readFile("frame_claiming_a_huge_size.mjpeg");
  ASSERT_FALSE(claim.empty());
  auto picture = PixelBuffer::create(8, 5, kPixelFormatBGRA);
  FrameDecoder decoder;
  const FrameDecodeResult result = decoder.decode(kMediaSubtypeMJPEG, claim.data(), claim.size(), 0, *picture);
  EXPECT_TRUE(result == FrameDecodeResult::WrongSize || result == FrameDecodeResult::Damaged);
}

TEST(FrameConversion, APictureWithPaddedRowsIsWrittenRowByRow) {
  // A photo-output JPEG of a flat colour into a buffer whose rows are longer than the picture.
  auto source = PixelBuffer::create(32, 16, kPixelFormatBGRA);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      auto* pixel = source->row(y) + x * 4;
      pixel[0] = 200, pixel[1] = 100, pixel[2] = 50, pixel[3] = 255;
    }
  const auto jpeg = encodeJpeg(*source, 95);
  ASSERT_FALSE(jpeg.empty());
  PixelBuffer padded(32, 16, kPixelFormatBGRA, 32 * 4 + 64);
  FrameDecoder decoder;
  ASSERT_EQ(decoder.decode(kMediaSubtypeMJPEG, jpeg.data(), jpeg.size(), 0, padded), FrameDecodeResult::Decoded);
  for (int y : {0, 15}) {
    EXPECT_NEAR(padded.row(y)[31 * 4 + 0], 200, 4);
    EXPECT_NEAR(padded.row(y)[31 * 4 + 1], 100, 4);
    EXPECT_NEAR(padded.row(y)[31 * 4 + 2], 50, 4);
  }
}

TEST(FrameConversion, RawFramesAreReadInWholePixelPairsAndNeverPastTheirEnd) {
  // Frame lengths worked by hand. A YUYV row is read in pairs of four bytes, an NV12 chroma row
  // in pairs of two, the NV12 chroma plane has a row for every two picture rows (rounded up).
  // line 0 means rows of whole pairs one after another; the other lines are what a driver gives.
  struct Case {
    const char* name;
    std::uint32_t subtype;
    int width, height;
    std::size_t line, frameSize;
    FrameDecodeResult expected;
  };
  const auto yuyv = kMediaSubtypeYUYV, nv12 = kMediaSubtypeNV12;
  const auto ok = FrameDecodeResult::Decoded, shortFrame = FrameDecodeResult::TooShort;
  const Case cases[] = {
      {"even width, packed", yuyv, 640, 3, 0, 3840, ok},
      {"even width, a pair short", yuyv, 640, 3, 0, 3836, shortFrame},
      {"odd width, packed in whole pairs", yuyv, 641, 3, 0, 3852, ok},
      {"odd width, packed, 2 bytes a pixel", yuyv, 641, 3, 0, 3846, shortFrame},
      {"odd width, driver line of 2 bytes a pixel", yuyv, 641, 3, 1282, 3846, shortFrame},
      {"odd width, driver line, last pair whole", yuyv, 641, 3, 1282, 3848, ok},
      {"odd width, padded line", yuyv, 641, 3, 1344, 4032, ok},
      {"1919 wide", yuyv, 1919, 3, 3838, 11514, shortFrame},
      {"1919 wide, last pair whole", yuyv, 1919, 3, 3838, 11516, ok},
      {"1921 wide", yuyv, 1921, 3, 3842, 11526, shortFrame},
      {"1921 wide, padded line", yuyv, 1921, 3, 3904, 11712, ok},
      {"one pixel", yuyv, 1, 1, 2, 2, shortFrame},
      {"one pixel, whole pair", yuyv, 1, 1, 0, 4, ok},
      {"even size", nv12, 640, 4, 640, 3840, ok},
      {"odd height, chroma row rounded up", nv12, 640, 3, 640, 3200, ok},
      {"odd height, chroma row left out", nv12, 640, 3, 640, 2560, shortFrame},
      {"odd width, driver line of a byte a pixel", nv12, 641, 3, 641, 3205, shortFrame},
      {"odd width, driver line, last pair whole", nv12, 641, 3, 641, 3206, ok},
      {"odd width, packed in whole pairs", nv12, 641, 3, 0, 3210, ok},
      {"odd width, packed, a byte a pixel", nv12, 641, 3, 0, 3205, shortFrame},
      {"1919 wide", nv12, 1919, 3, 1919, 9595, shortFrame},
      {"1919 wide, padded line", nv12, 1919, 3, 1920, 9600, ok},
      {"1921 wide", nv12, 1921, 3, 1921, 9605, shortFrame},
      {"1921 wide, one row", nv12, 1921, 1, 1921, 3843, ok},
  };
  const YuvColour colour = kColours[3];
  const auto expected = bgrOfYuv(colour.y, colour.u, colour.v);
  FrameDecoder decoder;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.subtype == yuyv ? "YUYV " : "NV12 ") << c.width << "x" << c.height
                                    << ", " << c.name);
    FrameBeforeGuardPage frame(c.frameSize);
    ASSERT_NE(frame.data(), nullptr);
    const std::size_t pairs = (static_cast<std::size_t>(c.width) + 1) / 2;
    const std::size_t line = c.line ? c.line : pairs * (c.subtype == yuyv ? 4 : 2);
    if (c.subtype == yuyv)
      paintYuyv(frame, c.width, c.height, line, colour);
    else
      paintNv12(frame, c.width, c.height, line, colour);
    auto picture = PixelBuffer::create(c.width, c.height, kPixelFormatBGRA);
    ASSERT_EQ(decoder.decode(c.subtype, frame.data(), frame.size(), c.line, *picture), c.expected);
    if (c.expected != ok) continue;
    // The bottom row, where a mistaken row length shows, has the colour up to its last pixel.
    for (int x : {0, c.width - 1})
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(picture->row(c.height - 1)[x * 4 + channel], expected[channel], 3) << "x " << x;
  }
}
