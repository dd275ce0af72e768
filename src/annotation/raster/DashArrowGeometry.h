#pragma once
#include <vector>

#include <opencv2/core/types.hpp>

// The arithmetic of dashed lines and arrow heads, apart from the drawing so that it can be
// checked number for number.

struct LineSegment {
  cv::Point from;
  cv::Point to;
  friend bool operator==(const LineSegment&, const LineSegment&) = default;
};

// The dashes of a line from p1 to p2 with dash parameter q, in single precision: the line is cut
// into an odd number n of equal pieces (L / q truncated, made odd), and pieces 1, 3, ..., n are
// the dashes, so it starts and ends with one. Dashes run from the smaller to the larger
// coordinate whatever the order of the points. A line of length 0 has none.
std::vector<LineSegment> dashSegments(cv::Point p1, cv::Point p2, int q);

// Length of an arrow head stroke: a fifth of the shaft, truncated, at most 20 pixels.
int arrowHeadLength(cv::Point from, cv::Point to);

// The two head strokes of an arrow whose shaft ends at `tip`, its other end at `tail`, with the
// head angle in degrees. Strokes start at the tip.
std::vector<LineSegment> arrowHeadStrokes(cv::Point tail, cv::Point tip, int headAngleDegrees);

// The four head strokes of a double arrow between p1 and p2: two at p1, then two at p2. Both
// heads share one direction angle, so they are exact mirror images up to truncation.
std::vector<LineSegment> doubleArrowHeadStrokes(cv::Point p1, cv::Point p2, int headAngleDegrees);
