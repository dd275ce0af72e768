#include "annotation/LineStampCache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <opencv2/imgproc.hpp>

namespace {

// Beyond these a stamp is rarely met twice and costs more to record than to draw.
constexpr int kMaxStampThickness = 64;
constexpr int kMaxStampReach = 16;
constexpr int kMaxStampTimes = 64;
// Recorded stamps are dropped all together when they would hold more than this.
constexpr std::size_t kBudgetBytes = 64u << 20;

constexpr int kChannels = 4;
constexpr int kValues = 256;
constexpr int kTableBytes = kChannels * kValues;

std::uint32_t colorBytes(const cv::Scalar& color) {
  std::uint8_t bytes[kChannels];
  for (int c = 0; c < kChannels; ++c) bytes[c] = cv::saturate_cast<std::uint8_t>(color[c]);
  std::uint32_t packed;
  std::memcpy(&packed, bytes, sizeof packed);
  return packed;
}

}  // namespace

struct LineStampCache::Stamp {
  // A row of pixels the segment sets to its colour whatever lay beneath, relative to p1.
  struct Run {
    int dy, dx, length;
  };

  cv::Scalar color;
  int thickness = 1;
  int lineType = cv::LINE_AA;
  int times = 1;
  std::uint32_t packedColor = 0;
  cv::Point from, to;   // the segment inside the probe image
  cv::Rect reach;       // the probe image relative to p1: the layer must hold it whole
  cv::Mat probeImage;
  std::vector<Run> solid;
  std::vector<cv::Point> soft;         // pixels on the soft edge, relative to p1
  std::vector<std::uint8_t> tables;    // per soft pixel: [channel][old value] -> new value
  std::array<std::uint8_t, kValues> probed{};  // 1 for the table columns filled so far
  std::vector<std::ptrdiff_t> softOffsets;
  std::size_t offsetsStep = 0;

  std::size_t bytes() const {
    return tables.size() + soft.size() * (sizeof(cv::Point) + sizeof(std::ptrdiff_t)) +
           solid.size() * sizeof(Run) + probeImage.total() * probeImage.elemSize() + sizeof(*this);
  }

  void drawProbe(int background) {
    probeImage.setTo(cv::Scalar::all(background));
    for (int i = 0; i < times; ++i) cv::line(probeImage, from, to, color, thickness, lineType, 0);
  }

  void fillColumn(int background) {
    for (std::size_t i = 0; i < soft.size(); ++i) {
      const cv::Point at = soft[i] - reach.tl();
      const std::uint8_t* px = probeImage.ptr<std::uint8_t>(at.y) + at.x * kChannels;
      std::uint8_t* table = tables.data() + i * kTableBytes;
      for (int c = 0; c < kChannels; ++c) table[c * kValues + background] = px[c];
    }
    probed[static_cast<std::size_t>(background)] = 1;
  }

  void probe(int background) {
    drawProbe(background);
    fillColumn(background);
  }

  // Records the segment p1 -> p1 + delta with its probe area `margin` pixels around it. False
  // when the segment reached the probe image's edge, so that a wider margin is needed.
  bool record(cv::Point delta, int margin);

  void replay(cv::Mat& layer, cv::Point p1);
};

bool LineStampCache::Stamp::record(cv::Point delta, int margin) {
  reach = cv::Rect(cv::Point(std::min(0, delta.x) - margin, std::min(0, delta.y) - margin),
                   cv::Point(std::max(0, delta.x) + margin + 1, std::max(0, delta.y) + margin + 1));
  from = -reach.tl();
  to = from + delta;
  probeImage.create(reach.size(), CV_8UC4);

  // Each channel only ever moves toward the colour's value and never past it, so a pixel whose
  // darkest and brightest old values both stay put is left alone for every old value, and one
  // that maps both to the same value (the colour) is set whatever lay beneath.
  drawProbe(0);
  const cv::Mat fromBlack = probeImage.clone();
  drawProbe(255);
  const cv::Mat& fromWhite = probeImage;
  std::uint8_t colorChannels[kChannels];
  std::memcpy(colorChannels, &packedColor, sizeof packedColor);

  solid.clear();
  soft.clear();
  for (int y = 0; y < reach.height; ++y) {
    const std::uint8_t* black = fromBlack.ptr<std::uint8_t>(y);
    const std::uint8_t* white = fromWhite.ptr<std::uint8_t>(y);
    for (int x = 0; x < reach.width; ++x) {
      bool untouched = true, set = true;
      for (int c = 0; c < kChannels; ++c) {
        const std::uint8_t b = black[x * kChannels + c], w = white[x * kChannels + c];
        untouched = untouched && b == 0 && w == 255;
        set = set && b == w && b == colorChannels[c];
      }
      if (untouched) continue;
      if (x == 0 || y == 0 || x == reach.width - 1 || y == reach.height - 1) return false;
      const cv::Point at = cv::Point(x, y) + reach.tl();
      if (!set) {
        soft.push_back(at);
      } else if (!solid.empty() && solid.back().dy == at.y &&
                 solid.back().dx + solid.back().length == at.x) {
        ++solid.back().length;
      } else {
        solid.push_back({at.y, at.x, 1});
      }
    }
  }
  tables.assign(soft.size() * kTableBytes, 0);
  probed.fill(0);
  fillColumn(255);
  probeImage = fromBlack.clone();
  fillColumn(0);
  offsetsStep = 0;
  return true;
}

void LineStampCache::Stamp::replay(cv::Mat& layer, cv::Point p1) {
  const std::size_t step = layer.step[0];
  std::uint8_t* origin = layer.ptr<std::uint8_t>(p1.y) + static_cast<std::ptrdiff_t>(p1.x) * kChannels;
  if (offsetsStep != step) {
    softOffsets.resize(soft.size());
    for (std::size_t i = 0; i < soft.size(); ++i)
      softOffsets[i] = static_cast<std::ptrdiff_t>(soft[i].y) * static_cast<std::ptrdiff_t>(step) +
                       soft[i].x * kChannels;
    offsetsStep = step;
  }
  for (const Run& run : solid) {
    // Layer rows hold whole 4-byte pixels, so a pixel is one aligned 32-bit word.
    auto* row = reinterpret_cast<std::uint32_t*>(
        origin + static_cast<std::ptrdiff_t>(run.dy) * static_cast<std::ptrdiff_t>(step) + run.dx * kChannels);
    std::fill_n(row, run.length, packedColor);
  }
  for (std::size_t i = 0; i < soft.size(); ++i) {
    std::uint8_t* px = origin + softOffsets[i];
    const std::uint8_t v0 = px[0], v1 = px[1], v2 = px[2], v3 = px[3];
    if (!(probed[v0] & probed[v1] & probed[v2] & probed[v3]))
      for (const std::uint8_t v : {v0, v1, v2, v3})
        if (!probed[v]) probe(v);
    const std::uint8_t* table = tables.data() + i * kTableBytes;
    px[0] = table[v0];
    px[1] = table[kValues + v1];
    px[2] = table[2 * kValues + v2];
    px[3] = table[3 * kValues + v3];
  }
}

std::size_t LineStampCache::KeyHash::operator()(const Key& k) const {
  std::uint64_t h = k.color;
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint16_t>(k.thickness);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint8_t>(k.lineType);
  h = h * 0x9E3779B97F4A7C15ull ^
      (static_cast<std::uint32_t>(k.times) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(k.dx)) << 8 |
       static_cast<std::uint8_t>(k.dy));
  return static_cast<std::size_t>(h ^ (h >> 29));
}

LineStampCache::LineStampCache() = default;
LineStampCache::~LineStampCache() = default;

void LineStampCache::clear() {
  stamps_.clear();
  bytesHeld_ = 0;
}

LineStampCache::Stamp& LineStampCache::stampFor(const Key& key, const cv::Scalar& color) {
  auto found = stamps_.find(key);
  if (found != stamps_.end()) return *found->second;
  auto stamp = std::make_unique<Stamp>();
  stamp->color = color;
  stamp->thickness = key.thickness;
  stamp->lineType = key.lineType;
  stamp->times = key.times;
  stamp->packedColor = key.color;
  for (int margin = key.thickness / 2 + 4; !stamp->record({key.dx, key.dy}, margin); margin *= 2) {
  }
  const std::size_t bytes = stamp->bytes();
  if (bytesHeld_ + bytes > kBudgetBytes) clear();
  bytesHeld_ += bytes;
  return *stamps_.emplace(key, std::move(stamp)).first->second;
}

void LineStampCache::drawLine(cv::Mat& layer, cv::Point p1, cv::Point p2, const cv::Scalar& color,
                              int thickness, int lineType, int times) {
  const cv::Point delta = p2 - p1;
  while (times > kMaxStampTimes) {
    drawLine(layer, p1, p2, color, thickness, lineType, kMaxStampTimes);
    times -= kMaxStampTimes;
  }
  if (times < 1) return;
  const bool stampable = layer.type() == CV_8UC4 && thickness >= 1 &&
                         thickness <= kMaxStampThickness && std::abs(delta.x) <= kMaxStampReach &&
                         std::abs(delta.y) <= kMaxStampReach &&
                         (lineType == cv::LINE_AA || lineType == cv::LINE_8);
  if (stampable) {
    const Key key{colorBytes(color), static_cast<std::int16_t>(thickness),
                  static_cast<std::int8_t>(lineType), static_cast<std::int8_t>(delta.x),
                  static_cast<std::int8_t>(delta.y), static_cast<std::uint8_t>(times)};
    Stamp& stamp = stampFor(key, color);
    const cv::Rect area = stamp.reach + p1;
    if ((area & cv::Rect(0, 0, layer.cols, layer.rows)) == area) {
      stamp.replay(layer, p1);
      return;
    }
  }
  for (int i = 0; i < times; ++i) cv::line(layer, p1, p2, color, thickness, lineType, 0);
}

LineStampCache& lineStampCacheOfThisThread() {
  thread_local LineStampCache cache;
  return cache;
}
