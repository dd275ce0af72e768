/*
 * Draws a still scene once at construction and composes frames from it. A frame is made by
 * restoring the still pixels, either all of them (render) or just the areas an earlier frame
 * covered (renderOver), and then drawing the moving parts on top. Both return the areas just
 * covered, which the caller must keep with that buffer and pass to the next renderOver on it.
 * Rendering changes no member, so the still part stays clean of moving parts.
 */
#include "platform/media/simulated/SyntheticPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include <opencv2/imgproc.hpp>

#include "platform/foundation/StringFormat.h"

namespace platform::media::simulated {
namespace {

// Channels are in blue, green, red, alpha order, like the picture: kDesk has 110 in red and 70 in
// blue, a brown.
const cv::Scalar kInk(40, 30, 20, 255);
const cv::Scalar kPaper(245, 248, 250, 255);
const cv::Scalar kDesk(70, 90, 110, 255);

const char* const kTextLines[] = {
    "Chapter 3  -  Light and Shadow",
    "A document camera shows paper, books and objects to a room.",
    "The picture follows the page as it is moved and turned,",
    "and small print stays sharp at every resolution offered.",
    "Annotations drawn over the live picture help explain",
    "what the class is looking at, one step after the other.",
    "Measure the shadow of the pencil with the ruler below",
    "and compare the colours of the chart with the screen.",
};

// Colour chart patches, BGR.
const cv::Scalar kPatches[] = {
    {68, 82, 115, 255},   {130, 150, 194, 255}, {157, 122, 98, 255},  {67, 108, 87, 255},
    {177, 128, 133, 255}, {170, 189, 103, 255}, {44, 126, 214, 255},  {166, 91, 80, 255},
    {99, 90, 193, 255},   {108, 60, 94, 255},   {64, 188, 157, 255},  {46, 163, 224, 255},
    {150, 61, 56, 255},   {73, 148, 70, 255},   {60, 54, 175, 255},   {31, 199, 231, 255},
    {149, 86, 187, 255},  {161, 133, 8, 255},   {242, 243, 243, 255}, {200, 200, 200, 255},
    {160, 160, 160, 255}, {122, 122, 121, 255}, {85, 85, 85, 255},    {52, 52, 52, 255},
};

// Never gives 0, which would make the ruler's step endless and lines invisible. At 640 pixels wide
// the scale is 0.5, so 44 becomes 22 and 1 stays 1.
int scaled(double value, double scale) { return std::max(1, static_cast<int>(std::lround(value * scale))); }

}  // namespace

// cv::Mat takes rows first, hence height before width. The scale follows the width alone, so a
// taller picture of the same width has equally large text and more free room.
SyntheticPicture::SyntheticPicture(Scene scene, int width, int height)
    : still_(height, width, CV_8UC4), scale_(width / 1280.0) {
  if (scene == Scene::DocumentPage) drawDocumentPage();
  else drawColourBars();
}

void SyntheticPicture::drawDocumentPage() {
  still_.setTo(kDesk);
  const int w = still_.cols, h = still_.rows;
  // At 1280 x 720 this is a page of 1066 x 630 pixels at (106, 45).
  const cv::Rect page(w / 12, h / 16, w * 10 / 12, h * 14 / 16);
  cv::rectangle(still_, page, kPaper, cv::FILLED);

  const int left = page.x + scaled(40, scale_);
  // The baseline of the next text line. After the loop it also places the colour chart, so adding
  // lines pushes the chart down towards the ruler.
  int y = page.y + scaled(60, scale_);
  const double fontScale = 0.9 * scale_;
  const int thickness = scaled(2, scale_);
  for (const char* line : kTextLines) {
    cv::putText(still_, line, {left, y}, cv::FONT_HERSHEY_SIMPLEX, fontScale, kInk, thickness,
                cv::LINE_AA);
    y += scaled(44, scale_);
  }

  // Ruler: a centimetre-like scale along the lower edge of the page.
  const int rulerY = page.y + page.height - scaled(60, scale_);
  const int rulerLeft = left, rulerRight = page.x + page.width - scaled(40, scale_);
  cv::line(still_, {rulerLeft, rulerY}, {rulerRight, rulerY}, kInk, thickness);
  const int step = scaled(10, scale_);
  for (int x = rulerLeft, i = 0; x <= rulerRight; x += step, ++i) {
    // Tens are tested before fives because each multiple of 10 is also a multiple of 5. Ticks 0
    // and 10 are 24 high, tick 5 is 16 and tick 1 is 8, before scaling.
    const int tick = scaled(i % 10 == 0 ? 24 : i % 5 == 0 ? 16 : 8, scale_);
    cv::line(still_, {x, rulerY}, {x, rulerY - tick}, kInk, std::max(1, thickness / 2));
    if (i % 10 == 0)
      cv::putText(still_, platform::format("%d", i / 10), {x + 2, rulerY - tick},
                  cv::FONT_HERSHEY_SIMPLEX, 0.5 * scale_, kInk, std::max(1, thickness / 2),
                  cv::LINE_AA);
  }

  // Colour chart: 6 x 4 patches at the right of the page, kept clear of the ruler on wide
  // pictures.
  const int chartY = y + scaled(10, scale_);
  // The height left for each of the four rows, ending above the tallest ticks. At 1280 x 720 the
  // text ends at y = 457, so chartY is 467, rulerY is 615 and room is (615 - 36 - 467) / 4 = 28;
  // patches shrink from 34 to 28.
  const int room = (rulerY - scaled(36, scale_) - chartY) / 4;
  // The minimum of 4 keeps the squares, drawn 2 pixels smaller as a gap, at a positive size.
  const int patch = std::max(4, std::min(scaled(34, scale_), room));
  const int chartX = page.x + page.width - 6 * patch - scaled(40, scale_);
  // Fills row by row: patch 13 lands in column 1 of row 2, both counted from 0.
  for (int i = 0; i < 24; ++i)
    cv::rectangle(still_, cv::Rect(chartX + (i % 6) * patch, chartY + (i / 6) * patch, patch - 2, patch - 2),
                  kPatches[i], cv::FILLED);
}

void SyntheticPicture::drawColourBars() {
  const int w = still_.cols, h = still_.rows;
  const cv::Scalar bars[] = {{192, 192, 192, 255}, {0, 192, 192, 255}, {192, 192, 0, 255},
                             {0, 192, 0, 255},     {192, 0, 192, 255}, {0, 0, 192, 255},
                             {192, 0, 0, 255}};
  // Each width is the difference of two rounded-down edges, so the bars meet without gaps and end
  // exactly at w. At w = 640 the first three are 91, 91 and 92 wide.
  for (int i = 0; i < 7; ++i)
    cv::rectangle(still_, cv::Rect(i * w / 7, 0, (i + 1) * w / 7 - i * w / 7, h * 2 / 3), bars[i],
                  cv::FILLED);
  cv::rectangle(still_, cv::Rect(0, h * 2 / 3, w, h - h * 2 / 3), cv::Scalar(30, 30, 30, 255), cv::FILLED);
}

// Overwrites every pixel, so the target's earlier content does not matter. Rows are copied one at
// a time because the target's rows may be longer than the picture's.
std::vector<cv::Rect> SyntheticPicture::render(PixelBuffer& target, double seconds, std::int64_t frameNumber) const {
  const std::size_t rowBytes = static_cast<std::size_t>(still_.cols) * 4;
  for (int y = 0; y < still_.rows; ++y) std::memcpy(target.row(y), still_.ptr(y), rowBytes);
  return drawMovingParts(target, seconds, frameNumber);
}

std::vector<cv::Rect> SyntheticPicture::renderOver(PixelBuffer& target, const std::vector<cv::Rect>& earlier,
                                                   double seconds, std::int64_t frameNumber) const {
  const cv::Rect whole(0, 0, still_.cols, still_.rows);
  for (const cv::Rect& area : earlier) {
    // Moving parts may reach past the picture's edge, and their areas are recorded unclipped.
    // Without this the copy would run outside the buffers; an area wholly outside becomes empty
    // and copies nothing.
    const cv::Rect inside = area & whole;
    const std::size_t rowBytes = static_cast<std::size_t>(inside.width) * 4;
    for (int y = inside.y; y < inside.y + inside.height; ++y)
      std::memcpy(target.row(y) + inside.x * 4, still_.ptr(y) + inside.x * 4, rowBytes);
  }
  return drawMovingParts(target, seconds, frameNumber);
}

std::vector<cv::Rect> SyntheticPicture::drawMovingParts(PixelBuffer& target, double seconds,
                                                        std::int64_t frameNumber) const {
  const int w = still_.cols, h = still_.rows;
  // Wraps the target's memory without copying it, so the drawing below goes straight into the
  // buffer.
  cv::Mat frame(h, w, CV_8UC4, target.baseAddress(), target.bytesPerRow());
  std::vector<cv::Rect> drawn;

  // A pointer that circles over the page, as a hand with a pen would.
  const double angle = seconds * 1.3;
  // The vertical swing runs at 0.7 of the horizontal one, so the path is a wandering curve rather
  // than one repeated ellipse. At 1280 x 720 it starts at (960, 360).
  const cv::Point pointer(static_cast<int>(w / 2 + std::cos(angle) * w / 4),
                          static_cast<int>(h / 2 + std::sin(angle * 0.7) * h / 5));
  // The square recorded below extends radius + 2 pixels either side of the centre: 41 pixels
  // across for a radius of 18.
  const int radius = scaled(18, scale_);
  cv::circle(frame, pointer, radius, cv::Scalar(40, 40, 220, 255), cv::FILLED, cv::LINE_AA);
  // Anti-aliasing reaches a pixel past the radius.
  drawn.emplace_back(pointer.x - radius - 2, pointer.y - radius - 2, 2 * radius + 5, 2 * radius + 5);

  // A bar sweeping across the bottom: shows dropped or repeated frames at a glance.
  const int barWidth = std::max(2, w / 40);
  // One sweep takes 4 seconds and then starts again at the left. At 1280 wide the bar is 32 wide,
  // and after 2 seconds it stands at 0.5 * 1248 = 624.
  const int barX = static_cast<int>(std::fmod(seconds * 0.25, 1.0) * (w - barWidth));
  const cv::Rect bar(barX, h - h / 30, barWidth, h / 30);
  cv::rectangle(frame, bar, cv::Scalar(0, 180, 255, 255), cv::FILLED);
  drawn.push_back(bar);

  // The clock: local wall time and the frame number.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills a struct owned by this call, unlike localtime, whose shared result could be overwritten
  // by another camera's thread.
  localtime_r(&now, &local);
  const std::string clock = platform::format("%02d:%02d:%02d  #%lld", local.tm_hour, local.tm_min,
                                             local.tm_sec, static_cast<long long>(frameNumber));
  const double fontScale = 0.8 * scale_;
  const int thickness = scaled(2, scale_);
  int baseline = 0;
  const cv::Size textSize = cv::getTextSize(clock, cv::FONT_HERSHEY_SIMPLEX, fontScale, thickness, &baseline);
  // Sized from the measured text, so it can change from frame to frame, which is why its area is
  // reported anew each time. At scale 1 it ends 10 pixels from the right edge.
  const cv::Rect box(w - textSize.width - scaled(30, scale_), scaled(12, scale_),
                     textSize.width + scaled(20, scale_), textSize.height + baseline + scaled(14, scale_));
  cv::rectangle(frame, box, cv::Scalar(20, 20, 20, 255), cv::FILLED);
  // putText takes the left end of the baseline, so the part of the text below it is subtracted
  // from the box's bottom.
  cv::putText(frame, clock, {box.x + scaled(10, scale_), box.y + box.height - baseline - scaled(6, scale_)},
              cv::FONT_HERSHEY_SIMPLEX, fontScale, cv::Scalar(255, 255, 255, 255), thickness, cv::LINE_AA);
  drawn.push_back(box);
  return drawn;
}

}  // namespace platform::media::simulated
