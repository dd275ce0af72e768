#pragma once
// Owns recorded line stamps: the per-pixel results of drawing one segment shape in one colour and
// thickness. Not shared: each thread that draws strokes keeps its own cache (lineStampCacheOfThisThread).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <opencv2/core.hpp>

// Draws straight lines with exactly the pixels of cv::line(layer, p1, p2, colour, thickness,
// lineType, shift 0), but without running the rasteriser for every segment of a stroke.
//
// The image library's line, anti-aliased or not, writes each pixel from that pixel's own old
// value alone, channel by channel, by a rule that depends only on where the pixel lies relative
// to the segment. Moving a segment by whole pixels moves its pixels with it, as long as nothing
// is clipped at the image's edge. A stroke of thousands of short segments uses only a handful
// of distinct shapes (p2 - p1), so each shape is drawn once per colour and thickness on small
// probe images: pixels it leaves alone are skipped, pixels it sets whatever lay beneath are
// filled, and for the few on its soft edge a table maps each old channel value to the new one.
// The table's columns are probed lazily, one probe image per old value met.
//
// A pointer that stands still gives runs of zero-length segments on one pixel, each a dot drawn
// over the last; a run is replayed as one stamp whose table is the single dot's applied that many
// times. In a chain
// of lines, where each line starts where the last ended, a line leaves out the pixels the next
// one will set whatever lies beneath: most of a short segment of a thick stroke. Links are
// replayed two by two, from stamps composed of the two links' tables, so that the soft edge they
// share is looked up once.
//
// Segments whose probe area would cross the layer's edge, very thick or very long segments, and
// layers other than 8-bit four-channel ones go to cv::line itself.
class LineStampCache {
 public:
  LineStampCache();
  ~LineStampCache();
  LineStampCache(const LineStampCache&) = delete;
  LineStampCache& operator=(const LineStampCache&) = delete;

  // lineType is cv::LINE_AA or cv::LINE_8; thickness must already lie in the image library's
  // range (1 and up). The line is drawn `times` times over itself.
  void drawLine(cv::Mat& layer, cv::Point p1, cv::Point p2, const cv::Scalar& color,
                int thickness, int lineType, int times = 1);

  // One line of a chain: from -> to, drawn `times` times over itself.
  struct Link {
    cv::Point from, to;
    int times = 1;
  };
  // The links drawn in order, with the pixels of drawing each with cv::line.
  void drawChain(cv::Mat& layer, const std::vector<Link>& links, const cv::Scalar& color,
                 int thickness, int lineType);

  // Bytes held by recorded stamps.
  std::size_t bytesHeld() const { return bytesHeld_; }
  void clear();

 private:
  struct Stamp;
  struct Key {
    std::uint32_t color;
    std::int16_t thickness;
    std::int8_t lineType;
    std::int8_t dx, dy;
    std::uint8_t times;
    // A second line from the first one's end, drawn after it; times2 0 when there is none.
    std::int8_t dx2 = 0, dy2 = 0;
    std::uint8_t times2 = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };

  // The stamp of the link, or null when it goes to cv::line: not stampable, or too close to the
  // layer's edge.
  Stamp* stampFor(const cv::Mat& layer, const Link& link, const cv::Scalar& color, int thickness,
                  int lineType, Key& key);
  // The stamp of two links drawn one after the other, the second from the first one's end.
  Stamp* pairFor(const cv::Mat& layer, const Link& first, const Link& second, const cv::Scalar& color,
                 int thickness, int lineType, Key& key);
  void keepWithinBudget();

  std::unordered_map<Key, std::unique_ptr<Stamp>, KeyHash> stamps_;
  std::size_t bytesHeld_ = 0;
};

// The cache of the calling thread, made at its first use and freed with the thread.
LineStampCache& lineStampCacheOfThisThread();
