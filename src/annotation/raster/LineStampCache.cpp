#include "annotation/raster/LineStampCache.h"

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
  // Per old value, once met: the new value of each soft pixel's four channels, [pixel][channel].
  std::array<std::unique_ptr<std::uint8_t[]>, kValues> columns;
  std::size_t* held = nullptr;  // the cache's count of bytes, which columns add to
  std::size_t columnBytes = 0;
  std::array<std::uint8_t, kValues> probed{};  // 1 for the table columns filled so far
  std::vector<std::ptrdiff_t> softOffsets;
  std::size_t offsetsStep = 0;
  Part whole;
  // The part left when a given stamp follows from this one's end, by the follower's shape and
  // times (its colour, thickness and line type are this one's).
  std::unordered_map<std::uint64_t, Part> before;
  std::size_t extraBytes = 0;
  // For a line drawn several times: the same line drawn once, whose tables are applied that many
  // times instead of probing with as many draws.
  Stamp* once = nullptr;
  // For two lines drawn one after the other: the two stamps, and for each soft pixel its index
  // in each (-1 where that line leaves it alone).
  Stamp* first = nullptr;
  Stamp* second = nullptr;
  std::vector<std::int32_t> firstIndex, secondIndex;

  std::size_t bytes() const {
    return soft.size() * (sizeof(cv::Point) + sizeof(std::ptrdiff_t)) +
           2 * solid.size() * sizeof(Run) + soft.size() * sizeof(std::uint32_t) +
           probeImage.total() * probeImage.elemSize() + (firstIndex.size() + secondIndex.size()) * 4 +
           sizeof(*this);
  }

  void drawProbe(int background) {
    probeImage.setTo(cv::Scalar::all(background));
    for (int i = 0; i < times; ++i) cv::line(probeImage, from, to, color, thickness, lineType, 0);
  }

  std::uint8_t* newColumn(int background) {
    auto& column = columns[static_cast<std::size_t>(background)];
    column = std::make_unique<std::uint8_t[]>(soft.size() * kChannels);
    columnBytes += soft.size() * kChannels;
    if (held) *held += soft.size() * kChannels;
    probed[static_cast<std::size_t>(background)] = 1;
    return column.get();
  }

  void resetColumns() {
    for (auto& column : columns) column.reset();
    probed.fill(0);
    columnBytes = 0;
  }

  std::size_t footprint() const { return bytes() + columnBytes + extraBytes; }

  // The new value of channel c of soft pixel i over the old value v, probing when first met.
  std::uint8_t lookup(std::size_t i, int c, int v) {
    if (!probed[static_cast<std::size_t>(v)]) probe(v);
    return columns[static_cast<std::size_t>(v)][i * kChannels + c];
  }

  void fillColumn(int background) {
    std::uint8_t* column = newColumn(background);
    for (std::size_t i = 0; i < soft.size(); ++i) {
      const cv::Point at = soft[i] - reach.tl();
      const std::uint8_t* px = probeImage.ptr<std::uint8_t>(at.y) + at.x * kChannels;
      for (int c = 0; c < kChannels; ++c) column[i * kChannels + c] = px[c];
    }
  }

  void probe(int background) {
    if (once) {
      composeColumn(background);
      return;
    }
    if (first) {
      composePairColumn(background);
      return;
    }
    drawProbe(background);
    fillColumn(background);
  }

  void composeColumn(int background) {
    std::uint8_t* column = newColumn(background);
    for (std::size_t i = 0; i < soft.size(); ++i)
      for (int c = 0; c < kChannels; ++c) {
        int value = background;
        for (int n = 0; n < times; ++n) value = once->lookup(i, c, value);
        column[i * kChannels + c] = static_cast<std::uint8_t>(value);
      }
  }

  void composePairColumn(int background) {
    std::uint8_t* column = newColumn(background);
    for (std::size_t i = 0; i < soft.size(); ++i)
      for (int c = 0; c < kChannels; ++c) {
        int value = background;
        if (firstIndex[i] >= 0) value = first->lookup(static_cast<std::size_t>(firstIndex[i]), c, value);
        if (secondIndex[i] >= 0) value = second->lookup(static_cast<std::size_t>(secondIndex[i]), c, value);
        column[i * kChannels + c] = static_cast<std::uint8_t>(value);
      }
  }

  // Two stamps, the second drawn `secondAt` from the first. A pixel either sets stays set: the
  // second line's soft edge leaves the colour itself as it is.
  void composePair(Stamp& a, Stamp& b, cv::Point secondAt) {
    first = &a;
    second = &b;
    reach = a.reach | (b.reach + secondAt);
    constexpr int kUntouched = -2, kSet = -1;
    cv::Mat inA(reach.size(), CV_32S, cv::Scalar(kUntouched)), inB = inA.clone();
    const auto mark = [&](cv::Mat& grid, const Stamp& stamp, cv::Point at) {
      for (const Run& run : stamp.solid)
        for (int x = run.dx; x < run.dx + run.length; ++x)
          grid.at<std::int32_t>(cv::Point(x, run.dy) + at - reach.tl()) = kSet;
      for (std::size_t i = 0; i < stamp.soft.size(); ++i)
        grid.at<std::int32_t>(stamp.soft[i] + at - reach.tl()) = static_cast<std::int32_t>(i);
    };
    mark(inA, a, {0, 0});
    mark(inB, b, secondAt);
    solid.clear();
    soft.clear();
    firstIndex.clear();
    secondIndex.clear();
    for (int y = 0; y < reach.height; ++y)
      for (int x = 0; x < reach.width; ++x) {
        const std::int32_t ia = inA.at<std::int32_t>(y, x), ib = inB.at<std::int32_t>(y, x);
        if (ia == kUntouched && ib == kUntouched) continue;
        const cv::Point at = cv::Point(x, y) + reach.tl();
        if (ib == kSet || ia == kSet) {
          if (!solid.empty() && solid.back().dy == at.y && solid.back().dx + solid.back().length == at.x)
            ++solid.back().length;
          else
            solid.push_back({at.y, at.x, 1});
          continue;
        }
        soft.push_back(at);
        firstIndex.push_back(ia >= 0 ? ia : -1);
        secondIndex.push_back(ib >= 0 ? ib : -1);
      }
    resetColumns();
    offsetsStep = 0;
    whole.solid = solid;
    whole.soft.resize(soft.size());
    for (std::uint32_t i = 0; i < soft.size(); ++i) whole.soft[i] = i;
    before.clear();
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
    resetColumns();
    offsetsStep = 0;
    whole = single.whole;
    before.clear();
  }

  // Records the segment p1 -> p1 + delta with its probe area `margin` pixels around it. False
  // when the segment reached the probe image's edge, so that a wider margin is needed.
  bool record(cv::Point delta, int margin);

  void replay(cv::Mat& layer, cv::Point p1, const Part& part);
  const Part& partBefore(const Stamp& next, cv::Point nextStart, std::uint64_t nextKey);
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
  resetColumns();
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
    const std::size_t at = static_cast<std::size_t>(i) * kChannels;
    px[0] = columns[v0][at];
    px[1] = columns[v1][at + 1];
    px[2] = columns[v2][at + 2];
    px[3] = columns[v3][at + 3];
  }
}

const LineStampCache::Stamp::Part& LineStampCache::Stamp::partBefore(const Stamp& next, cv::Point nextStart,
                                                                  std::uint64_t nextKey) {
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
      (static_cast<std::uint32_t>(k.times2) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(k.dx2)) << 8 |
       static_cast<std::uint8_t>(k.dy2));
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
  if (bytesHeld_ <= kBudgetBytes) return;
  // Pairs go first: nothing refers to them, and they are remade from their halves' tables
  // without drawing. The single lines' tables cost a probe drawing per old value.
  bytesHeld_ = 0;
  for (auto it = stamps_.begin(); it != stamps_.end();) {
    if (it->first.times2 != 0) {
      it = stamps_.erase(it);
    } else {
      bytesHeld_ += it->second->footprint();
      ++it;
    }
  }
  if (bytesHeld_ > kBudgetBytes / 2) clear();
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
    made->held = &bytesHeld_;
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

LineStampCache::Stamp* LineStampCache::pairFor(const cv::Mat& layer, const Link& first, const Link& second,
                                               const cv::Scalar& color, int thickness, int lineType, Key& key) {
  Key secondKey{};
  Stamp* a = stampFor(layer, first, color, thickness, lineType, key);
  Stamp* b = a ? stampFor(layer, second, color, thickness, lineType, secondKey) : nullptr;
  if (!b) return nullptr;
  key.dx2 = secondKey.dx;
  key.dy2 = secondKey.dy;
  key.times2 = secondKey.times;
  if (const auto found = stamps_.find(key); found != stamps_.end()) return found->second.get();
  auto made = std::make_unique<Stamp>();
  made->color = color;
  made->thickness = thickness;
  made->lineType = lineType;
  made->packedColor = key.color;
  made->held = &bytesHeld_;
  made->composePair(*a, *b, first.to - first.from);
  bytesHeld_ += made->bytes();
  // Both halves lie within the layer, so their union does.
  return stamps_.emplace(key, std::move(made)).first->second.get();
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
  // Stamps are dropped only here, before any is looked up for this chain.
  keepWithinBudget();

  // One or two links replayed from one stamp, or one link drawn by the image library.
  struct Group {
    Stamp* stamp;
    Key key;
    cv::Point from, end;
    std::size_t link;
  };
  std::vector<Group> groups;
  groups.reserve(chain->size());
  for (std::size_t i = 0; i < chain->size();) {
    const Link& link = (*chain)[i];
    Key key{};
    if (i + 1 < chain->size() && (*chain)[i + 1].from == link.to) {
      const Link& second = (*chain)[i + 1];
      if (Stamp* pair = pairFor(layer, link, second, color, thickness, lineType, key)) {
        groups.push_back({pair, key, link.from, second.to, i});
        i += 2;
        continue;
      }
    }
    groups.push_back({stampFor(layer, link, color, thickness, lineType, key), key, link.from, link.to, i});
    ++i;
  }

  for (std::size_t g = 0; g < groups.size(); ++g) {
    const Group& group = groups[g];
    if (!group.stamp) {
      const Link& link = (*chain)[group.link];
      for (int n = 0; n < link.times; ++n) cv::line(layer, link.from, link.to, color, thickness, lineType, 0);
      continue;
    }
    const Group* next = g + 1 < groups.size() && groups[g + 1].stamp && groups[g + 1].from == group.end
                            ? &groups[g + 1]
                            : nullptr;
    if (!next) {
      group.stamp->replay(layer, group.from, group.stamp->whole);
      continue;
    }
    const Key& k = next->key;
    const std::uint64_t follower =
        static_cast<std::uint64_t>(static_cast<std::uint8_t>(k.dx)) << 40 |
        static_cast<std::uint64_t>(static_cast<std::uint8_t>(k.dy)) << 32 | static_cast<std::uint64_t>(k.times) << 24 |
        static_cast<std::uint64_t>(static_cast<std::uint8_t>(k.dx2)) << 16 |
        static_cast<std::uint64_t>(static_cast<std::uint8_t>(k.dy2)) << 8 | k.times2;
    const std::size_t before = group.stamp->extraBytes;
    const Stamp::Part& part = group.stamp->partBefore(*next->stamp, group.end - group.from, follower);
    bytesHeld_ += group.stamp->extraBytes - before;
    group.stamp->replay(layer, group.from, part);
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
