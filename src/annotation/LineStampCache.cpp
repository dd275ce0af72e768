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
  // What is replayed: rows set to the colour, and soft pixels by their index.
  struct Part {
    std::vector<Run> solid;
    std::vector<std::uint32_t> soft;
  };

  std::vector<Run> solid;
  std::vector<cv::Point> soft;         // pixels on the soft edge, relative to p1
  std::vector<std::uint8_t> tables;    // per soft pixel: [channel][old value] -> new value
  std::array<std::uint8_t, kValues> probed{};  // 1 for the table columns filled so far
  std::vector<std::ptrdiff_t> softOffsets;
  std::size_t offsetsStep = 0;
  Part whole;
  // The part left when a given stamp follows from this one's end, by the follower's shape and
  // times (its colour, thickness and line type are this one's).
  std::unordered_map<std::uint32_t, Part> before;
  std::size_t extraBytes = 0;
  // For a line drawn several times: the same line drawn once, whose tables are applied that many
  // times instead of probing with as many draws.
  Stamp* once = nullptr;

  std::size_t bytes() const {
    return tables.size() + soft.size() * (sizeof(cv::Point) + sizeof(std::ptrdiff_t)) +
           2 * solid.size() * sizeof(Run) + soft.size() * sizeof(std::uint32_t) +
           probeImage.total() * probeImage.elemSize() + sizeof(*this);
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
    if (once) {
      composeColumn(background);
      return;
    }
    drawProbe(background);
    fillColumn(background);
  }

  void composeColumn(int background) {
    for (std::size_t i = 0; i < soft.size(); ++i) {
      std::uint8_t* table = tables.data() + i * kTableBytes;
      const std::uint8_t* onceTable = once->tables.data() + i * kTableBytes;
      for (int c = 0; c < kChannels; ++c) {
        int value = background;
        for (int n = 0; n < times; ++n) {
          if (!once->probed[static_cast<std::size_t>(value)]) once->probe(value);
          value = onceTable[c * kValues + value];
        }
        table[c * kValues + background] = static_cast<std::uint8_t>(value);
      }
    }
    probed[static_cast<std::size_t>(background)] = 1;
  }

  // The line of `single` drawn `times` times: a pixel it sets stays set, one it leaves alone
  // stays alone, and the soft edge moves further toward the colour with every draw.
  void composeFrom(Stamp& single) {
    once = &single;
    reach = single.reach;
    from = single.from;
    to = single.to;
    solid = single.solid;
    soft = single.soft;
    tables.assign(soft.size() * kTableBytes, 0);
    probed.fill(0);
    offsetsStep = 0;
    whole = single.whole;
    before.clear();
  }

  // Records the segment p1 -> p1 + delta with its probe area `margin` pixels around it. False
  // when the segment reached the probe image's edge, so that a wider margin is needed.
  bool record(cv::Point delta, int margin);

  void replay(cv::Mat& layer, cv::Point p1, const Part& part);
  const Part& partBefore(const Stamp& next, cv::Point nextStart, std::uint32_t nextKey);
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
  whole.solid = solid;
  whole.soft.resize(soft.size());
  for (std::uint32_t i = 0; i < soft.size(); ++i) whole.soft[i] = i;
  before.clear();
  return true;
}

void LineStampCache::Stamp::replay(cv::Mat& layer, cv::Point p1, const Part& part) {
  const std::size_t step = layer.step[0];
  std::uint8_t* origin = layer.ptr<std::uint8_t>(p1.y) + static_cast<std::ptrdiff_t>(p1.x) * kChannels;
  if (offsetsStep != step) {
    softOffsets.resize(soft.size());
    for (std::size_t i = 0; i < soft.size(); ++i)
      softOffsets[i] = static_cast<std::ptrdiff_t>(soft[i].y) * static_cast<std::ptrdiff_t>(step) +
                       soft[i].x * kChannels;
    offsetsStep = step;
  }
  for (const Run& run : part.solid) {
    // Layer rows hold whole 4-byte pixels, so a pixel is one aligned 32-bit word.
    auto* row = reinterpret_cast<std::uint32_t*>(
        origin + static_cast<std::ptrdiff_t>(run.dy) * static_cast<std::ptrdiff_t>(step) + run.dx * kChannels);
    std::fill_n(row, run.length, packedColor);
  }
  for (const std::uint32_t i : part.soft) {
    std::uint8_t* px = origin + softOffsets[i];
    const std::uint8_t v0 = px[0], v1 = px[1], v2 = px[2], v3 = px[3];
    if (!(probed[v0] & probed[v1] & probed[v2] & probed[v3]))
      for (const std::uint8_t v : {v0, v1, v2, v3})
        if (!probed[v]) probe(v);
    const std::uint8_t* table = tables.data() + static_cast<std::size_t>(i) * kTableBytes;
    px[0] = table[v0];
    px[1] = table[kValues + v1];
    px[2] = table[2 * kValues + v2];
    px[3] = table[3 * kValues + v3];
  }
}

const LineStampCache::Stamp::Part& LineStampCache::Stamp::partBefore(const Stamp& next, cv::Point nextStart,
                                                                  std::uint32_t nextKey) {
  const auto found = before.find(nextKey);
  if (found != before.end()) return found->second;
  // Where the next stamp sets pixels, in this stamp's probe area.
  cv::Mat covered(reach.size(), CV_8U, cv::Scalar(0));
  for (const Run& run : next.solid) {
    const int y = run.dy + nextStart.y - reach.y;
    if (y < 0 || y >= reach.height) continue;
    for (int x = run.dx + nextStart.x - reach.x, end = x + run.length; x < end; ++x)
      if (x >= 0 && x < reach.width) covered.at<std::uint8_t>(y, x) = 1;
  }
  const auto isCovered = [&](cv::Point at) { return covered.at<std::uint8_t>(at - reach.tl()) != 0; };
  Part part;
  for (const Run& run : whole.solid)
    for (int x = run.dx; x < run.dx + run.length; ++x) {
      if (isCovered({x, run.dy})) continue;
      if (!part.solid.empty() && part.solid.back().dy == run.dy &&
          part.solid.back().dx + part.solid.back().length == x)
        ++part.solid.back().length;
      else
        part.solid.push_back({run.dy, x, 1});
    }
  for (std::uint32_t i = 0; i < soft.size(); ++i)
    if (!isCovered(soft[i])) part.soft.push_back(i);
  extraBytes += part.solid.size() * sizeof(Run) + part.soft.size() * sizeof(std::uint32_t) + 64;
  return before.emplace(nextKey, std::move(part)).first->second;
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

void LineStampCache::keepWithinBudget() {
  if (bytesHeld_ > kBudgetBytes) clear();
}

LineStampCache::Stamp* LineStampCache::stampFor(const cv::Mat& layer, const Link& link, const cv::Scalar& color,
                                                int thickness, int lineType, Key& key) {
  const cv::Point delta = link.to - link.from;
  const bool stampable = layer.type() == CV_8UC4 && thickness >= 1 &&
                         thickness <= kMaxStampThickness && std::abs(delta.x) <= kMaxStampReach &&
                         std::abs(delta.y) <= kMaxStampReach && link.times >= 1 &&
                         link.times <= kMaxStampTimes &&
                         (lineType == cv::LINE_AA || lineType == cv::LINE_8);
  if (!stampable) return nullptr;
  key = Key{colorBytes(color), static_cast<std::int16_t>(thickness), static_cast<std::int8_t>(lineType),
            static_cast<std::int8_t>(delta.x), static_cast<std::int8_t>(delta.y),
            static_cast<std::uint8_t>(link.times)};
  Stamp* stamp;
  if (const auto found = stamps_.find(key); found != stamps_.end()) {
    stamp = found->second.get();
  } else {
    Stamp* single = nullptr;
    if (link.times > 1) {
      Key singleKey{};
      single = stampFor(layer, Link{link.from, link.to, 1}, color, thickness, lineType, singleKey);
      if (!single) return nullptr;
    }
    auto made = std::make_unique<Stamp>();
    made->color = color;
    made->thickness = thickness;
    made->lineType = lineType;
    made->times = link.times;
    made->packedColor = key.color;
    if (single) {
      made->composeFrom(*single);
    } else {
      for (int margin = thickness / 2 + 4; !made->record(delta, margin); margin *= 2) {
      }
    }
    bytesHeld_ += made->bytes();
    stamp = stamps_.emplace(key, std::move(made)).first->second.get();
  }
  const cv::Rect area = stamp->reach + link.from;
  return (area & cv::Rect(0, 0, layer.cols, layer.rows)) == area ? stamp : nullptr;
}

void LineStampCache::drawChain(cv::Mat& layer, const std::vector<Link>& links, const cv::Scalar& color,
                               int thickness, int lineType) {
  // Links of more dots than a stamp holds are drawn as several.
  std::vector<Link> split;
  const std::vector<Link>* chain = &links;
  if (std::any_of(links.begin(), links.end(), [](const Link& l) { return l.times > kMaxStampTimes; })) {
    for (Link link : links) {
      for (; link.times > kMaxStampTimes; link.times -= kMaxStampTimes)
        split.push_back({link.from, link.to, kMaxStampTimes});
      split.push_back(link);
    }
    chain = &split;
  }
  for (std::size_t i = 0; i < chain->size(); ++i) {
    keepWithinBudget();
    const Link& link = (*chain)[i];
    Key key{}, nextKey{};
    Stamp* stamp = stampFor(layer, link, color, thickness, lineType, key);
    if (!stamp) {
      for (int n = 0; n < link.times; ++n) cv::line(layer, link.from, link.to, color, thickness, lineType, 0);
      continue;
    }
    const Link* next = i + 1 < chain->size() && (*chain)[i + 1].from == link.to ? &(*chain)[i + 1] : nullptr;
    Stamp* nextStamp = next ? stampFor(layer, *next, color, thickness, lineType, nextKey) : nullptr;
    if (nextStamp) {
      const std::uint32_t follower = static_cast<std::uint32_t>(static_cast<std::uint8_t>(nextKey.dx)) << 16 |
                                     static_cast<std::uint32_t>(static_cast<std::uint8_t>(nextKey.dy)) << 8 |
                                     nextKey.times;
      const std::size_t before = stamp->extraBytes;
      const Stamp::Part& part = stamp->partBefore(*nextStamp, link.to - link.from, follower);
      bytesHeld_ += stamp->extraBytes - before;
      stamp->replay(layer, link.from, part);
    } else {
      stamp->replay(layer, link.from, stamp->whole);
    }
  }
}

void LineStampCache::drawLine(cv::Mat& layer, cv::Point p1, cv::Point p2, const cv::Scalar& color,
                              int thickness, int lineType, int times) {
  drawChain(layer, {Link{p1, p2, times}}, color, thickness, lineType);
}

LineStampCache& lineStampCacheOfThisThread() {
  thread_local LineStampCache cache;
  return cache;
}
