/*
 * Checks how readV4l2Formats turns a driver's enumeration replies into capture formats, without a
 * camera. RecordedReplies parses a text listing into formats, sizes and intervals, then takes the
 * place of ioctl as a callable that fills in the kernel structures. The tests pass it to
 * readV4l2Formats and compare sizes, subtypes and frame durations with what the listing holds. One
 * test puts a failing layer in front of it to exercise error handling.
 */
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cerrno>
#include <cmath>
#include <fstream>
#include <numeric>
#include <sstream>

#include "platform/media/FourCC.h"
#include "platform/media/v4l2/V4l2FormatList.h"

using namespace platform::media;
using platform::media::v4l2::readV4l2Formats;

namespace {

// Answers the enumeration ioctls from a listing as `v4l2-ctl --list-formats-ext` prints it.
class RecordedReplies {
 public:
  // Works by the first word of each line: a bracket opens a format, a size joins the last format
  // and an interval joins the last size. Other lines are skipped. The listing must keep that
  // nesting, because back() on an empty vector is undefined.
  explicit RecordedReplies(const std::string& name) {
    std::ifstream in(std::string(VZ_TEST_DATA) + "/media/v4l2/" + name);
    EXPECT_TRUE(in) << name;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string word;
      words >> word;
      if (!word.empty() && word.front() == '[') {
        std::string code;
        words >> code;  // 'MJPG'
        // The word still has its quotes, so the four characters stand at positions 1 to 4.
        formats_.push_back({v4l2_fourcc(code[1], code[2], code[3], code[4]), {}});
      } else if (word == "Size:") {
        Size size;
        std::string kind, first;
        words >> kind >> first;
        size.discrete = kind == "Discrete";
        std::sscanf(first.c_str(), "%ux%u", &size.width, &size.height);
        if (!size.discrete) {
          std::string dash, last;
          words >> dash >> last;
          std::sscanf(last.c_str(), "%ux%u", &size.maxWidth, &size.maxHeight);
        }
        formats_.back().sizes.push_back(size);
      } else if (word == "Interval:") {
        std::string kind;
        words >> kind;
        // The rate is read from behind the first bracket, past the duration in seconds.
        const std::string rest = line.substr(line.find('(') + 1);
        Interval interval;
        interval.discrete = kind == "Discrete";
        double slowest = 0, fastest = 0;
        if (interval.discrete) {
          std::sscanf(rest.c_str(), "%lf", &fastest);
          interval.shortest = fractionOfRate(fastest);
        } else {
          std::sscanf(rest.c_str(), "%lf-%lf", &slowest, &fastest);
          // The fastest rate gives the shortest interval, so the two ends swap: 1 to 60 fps
          // becomes 1/60 s to 1 s.
          interval.shortest = fractionOfRate(fastest);
          interval.longest = fractionOfRate(slowest);
        }
        formats_.back().sizes.back().intervals.push_back(interval);
      }
    }
  }

  // Keeps the contract of ioctl: 0 with the reply written into the argument, or -1 with errno set.
  // The caller counts index up from 0, and EINVAL past the last entry is how it learns that a list
  // has ended.
  int operator()(unsigned long request, void* argument) {
    if (request == VIDIOC_ENUM_FMT) {
      auto* description = static_cast<v4l2_fmtdesc*>(argument);
      if (description->index >= formats_.size()) return refuse(EINVAL);
      description->pixelformat = formats_[description->index].pixelFormat;
      return 0;
    }
    if (request == VIDIOC_ENUM_FRAMESIZES) {
      auto* size = static_cast<v4l2_frmsizeenum*>(argument);
      const Format* format = find(size->pixel_format);
      if (!format || size->index >= format->sizes.size()) return refuse(EINVAL);
      const Size& listed = format->sizes[size->index];
      if (listed.discrete) {
        size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        size->discrete = {listed.width, listed.height};
      } else {
        size->type = V4L2_FRMSIZE_TYPE_STEPWISE;
        // The order is minimum, maximum and step of the width, then the same for the height.
        size->stepwise = {listed.width, listed.maxWidth, 2, listed.height, listed.maxHeight, 2};
      }
      return 0;
    }
    if (request == VIDIOC_ENUM_FRAMEINTERVALS) {
      auto* interval = static_cast<v4l2_frmivalenum*>(argument);
      const Format* format = find(interval->pixel_format);
      if (!format) return refuse(EINVAL);
      // The first size that fits answers for the request. Running out of its intervals ends the
      // enumeration; later sizes are not tried.
      for (const Size& size : format->sizes) {
        const bool fits = size.discrete ? size.width == interval->width && size.height == interval->height
                                        : interval->width >= size.width && interval->width <= size.maxWidth;
        if (!fits) continue;
        if (interval->index >= size.intervals.size()) return refuse(EINVAL);
        const Interval& listed = size.intervals[interval->index];
        if (listed.discrete) {
          interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
          interval->discrete = listed.shortest;
        } else {
          // A continuous range travels in the stepwise member too, as minimum, maximum and step.
          // The type tells the reader which union member is valid, so it has to match the one
          // filled in.
          interval->type = V4L2_FRMIVAL_TYPE_CONTINUOUS;
          interval->stepwise = {listed.shortest, listed.longest, {1, 1}};
        }
        return 0;
      }
      return refuse(EINVAL);
    }
    // ENOTTY is the usual answer to a request that a device does not know.
    return refuse(ENOTTY);
  }

 private:
  struct Interval {
    bool discrete = true;
    // Durations in seconds, not rates. The longest is set just for a range and stays 0/0 for a
    // discrete interval.
    v4l2_fract shortest{}, longest{};
  };
  struct Size {
    bool discrete = true;
    // For a range, width and height are its minimum; for a discrete size they are the size itself
    // and the maxima stay 0.
    unsigned width = 0, height = 0, maxWidth = 0, maxHeight = 0;
    std::vector<Interval> intervals;
  };
  struct Format {
    std::uint32_t pixelFormat;
    std::vector<Size> sizes;
  };

  // Rounding to whole thousandths first allows an exact reduction: 30 fps is 30000 thousandths,
  // the common divisor with 1000 is 1000, and the result is 1/30 s. The rate must be above 0, or
  // the denominator becomes 0.
  static v4l2_fract fractionOfRate(double fps) {
    // "7.500 fps" is 1000/7500 s = 2/15 s.
    const unsigned thousandths = static_cast<unsigned>(std::lround(fps * 1000));
    const unsigned divisor = std::gcd(1000u, thousandths);
    return {1000u / divisor, thousandths / divisor};
  }
  static int refuse(int error) {
    errno = error;
    return -1;
  }
  // The pointer leads into formats_, so it holds only while no format is added; after construction
  // none is.
  const Format* find(std::uint32_t pixelFormat) const {
    for (const auto& format : formats_)
      if (format.pixelFormat == pixelFormat) return &format;
    return nullptr;
  }

  // In the order of the listing, which is what the index of a request counts.
  std::vector<Format> formats_;
};

// The rates text is a fragment to look for in the description, not the whole of it.
struct Expected {
  int width, height;
  std::uint32_t subtype;
  MediaTime shortest, longest;
  const char* rates;
};

}  // namespace

TEST(V4l2FormatList, ADocumentCamerasFormatsComeInTheDriversOrderWithTheirFrameTimes) {
  RecordedReplies replies("document_camera.txt");
  // The reference wrapper keeps the parsed listing from being copied along with the callable.
  const auto formats = readV4l2Formats(std::ref(replies));
  // H.264 is not decoded and is left out; each size's rates span its slowest to fastest interval.
  const Expected expected[] = {
      {3840, 2160, kMediaSubtypeMJPEG, MediaTime::make(1, 15), MediaTime::make(1, 15), "{ 15 fps}"},
      {1920, 1080, kMediaSubtypeMJPEG, MediaTime::make(1, 30), MediaTime::make(1, 5), "{ 5-30 fps}"},
      {1280, 720, kMediaSubtypeMJPEG, MediaTime::make(1, 30), MediaTime::make(2, 15), "{ 7.50-30 fps}"},
      {640, 480, kMediaSubtypeYUYV, MediaTime::make(1, 30), MediaTime::make(1, 20), "{ 20-30 fps}"},
      {1920, 1080, kMediaSubtypeYUYV, MediaTime::make(1, 5), MediaTime::make(1, 5), "{ 5 fps}"},
  };
  ASSERT_EQ(formats.size(), std::size(expected));
  for (std::size_t i = 0; i < formats.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& format = *formats[i];
    EXPECT_EQ(format.width(), expected[i].width);
    EXPECT_EQ(format.height(), expected[i].height);
    EXPECT_EQ(format.mediaSubtype(), expected[i].subtype);
    // Several discrete intervals of one size are merged into a single range, so front() below
    // covers them all.
    ASSERT_EQ(format.videoSupportedFrameRateRanges().size(), 1u);
    const auto& range = format.videoSupportedFrameRateRanges().front();
    EXPECT_EQ(range.minFrameDuration, expected[i].shortest);
    EXPECT_EQ(range.maxFrameDuration, expected[i].longest);
    EXPECT_NE(format.description().find(expected[i].rates), std::string::npos) << format.description();
  }
}

TEST(V4l2FormatList, ASizeRangeGivesItsEndsAndAContinuousRateItsLimits) {
  RecordedReplies replies("stepwise_camera.txt");
  const auto formats = readV4l2Formats(std::ref(replies));
  // The smallest size comes first and the largest second; no size between them is listed.
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[0]->width(), 32);
  EXPECT_EQ(formats[0]->height(), 32);
  EXPECT_EQ(formats[1]->width(), 1920);
  EXPECT_EQ(formats[1]->height(), 1080);
  for (const auto& format : formats) {
    EXPECT_EQ(format->mediaSubtype(), kMediaSubtypeNV12);
    ASSERT_EQ(format->videoSupportedFrameRateRanges().size(), 1u);
    EXPECT_DOUBLE_EQ(format->videoSupportedFrameRateRanges()[0].minFrameRate, 1.0);
    EXPECT_DOUBLE_EQ(format->videoSupportedFrameRateRanges()[0].maxFrameRate, 60.0);
  }
}

TEST(V4l2FormatList, AnInterruptedRequestIsAskedAgainAndANodeThatAnswersNothingHasNoFormats) {
  RecordedReplies replies("document_camera.txt");
  int interruptions = 0;
  const auto formats = readV4l2Formats([&](unsigned long request, void* argument) {
    // Calls 0, 3, 6 and so on fail before they reach the replies. Two failures never follow each
    // other, so a request repeated unchanged succeeds at the second try.
    if (interruptions++ % 3 == 0) {
      errno = EINTR;
      return -1;
    }
    return replies(request, argument);
  });
  // As many as without interruptions: an EINTR taken for the end of a list would lose some.
  EXPECT_EQ(formats.size(), 5u);

  // This error never clears, so reading has to stop at it; repeating the request on every error,
  // as for EINTR, would loop forever.
  EXPECT_TRUE(readV4l2Formats([](unsigned long, void*) {
                errno = ENODEV;
                return -1;
              }).empty());
}
