#include "annotation/raster/DashArrowGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Nearest integer, halves to even (the default rounding mode).
int roundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }

// The next dash start. Far from the origin a step can be smaller than one float step of u; the
// line then ends there instead of looping for ever.
float advance(float u, float step) {
  const float next = u + step;
  return next > u ? next : std::numeric_limits<float>::infinity();
}

}  // namespace

std::vector<LineSegment> dashSegments(cv::Point p1, cv::Point p2, int q) {
  std::vector<LineSegment> dashes;
  const int x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  const float dx = static_cast<float>(x2) - static_cast<float>(x1);
  const float dy = static_cast<float>(y2) - static_cast<float>(y1);
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0)) return dashes;
  // A parameter below 1 would divide by zero; such a line is one solid dash.
  const float dash = static_cast<float>(std::max(q, 1));
  const int k = static_cast<int>(length / dash);
  const int pieces = (k % 2 == 1) ? k : k + 1;
  const float s = length / static_cast<float>(pieces);

  if (y1 == y2) {
    const int end = std::max(x1, x2);
    for (float u = static_cast<float>(std::min(x1, x2)); static_cast<float>(end) > u;
         u = advance(u, 2 * s))
      dashes.push_back({{roundHalfEven(u), y1}, {roundHalfEven(u + s), y1}});
  } else if (x1 == x2) {
    // The far end of a vertical dash is truncated, not rounded.
    const int end = std::max(y1, y2);
    for (float u = static_cast<float>(std::min(y1, y2)); static_cast<float>(end) > u;
         u = advance(u, 2 * s))
      dashes.push_back({{x1, roundHalfEven(u)}, {x1, static_cast<int>(u + s)}});
  } else {
    const float m = dy / dx;
    const float sx = std::abs(dx) * s / length;
    const float fx1 = static_cast<float>(x1);
    const float fy1 = static_cast<float>(y1);
    const int end = std::max(x1, x2);
    for (float u = static_cast<float>(std::min(x1, x2)); static_cast<float>(end) > u;
         u = advance(u, 2 * sx))
      dashes.push_back({{roundHalfEven(u), roundHalfEven(m * (u - fx1) + fy1)},
                        {roundHalfEven(u + sx), roundHalfEven(m * (u + sx - fx1) + fy1)}});
  }
  return dashes;
}

int arrowHeadLength(cv::Point from, cv::Point to) {
  const double dx = static_cast<double>(to.x) - from.x;
  const double dy = static_cast<double>(to.y) - from.y;
  return std::min(static_cast<int>(std::sqrt(dx * dx + dy * dy) / 5), 20);
}

namespace {

// Direction from `to` back to `from`.
double backAngle(cv::Point from, cv::Point to) {
  return std::atan2(static_cast<double>(from.y) - to.y, static_cast<double>(from.x) - to.x);
}

// This value of pi, not the library's, sets where the head strokes end.
double headAngleRadians(int degrees) { return degrees * 3.1415926 / 180; }

// End of a head stroke from `at`, `sign` times the head length along `angle`, truncated.
cv::Point headEnd(cv::Point at, double sign, double head, double angle) {
  return {static_cast<int>(at.x + sign * head * std::cos(angle)),
          static_cast<int>(at.y + sign * head * std::sin(angle))};
}

}  // namespace

std::vector<LineSegment> arrowHeadStrokes(cv::Point tail, cv::Point tip, int headAngleDegrees) {
  const double phi = backAngle(tail, tip);
  const double head = arrowHeadLength(tail, tip);
  const double alpha = headAngleRadians(headAngleDegrees);
  return {{tip, headEnd(tip, 1, head, phi + alpha)}, {tip, headEnd(tip, 1, head, phi - alpha)}};
}

std::vector<LineSegment> doubleArrowHeadStrokes(cv::Point p1, cv::Point p2, int headAngleDegrees) {
  const double phi = backAngle(p1, p2);  // points from p2 to p1
  const double head = arrowHeadLength(p1, p2);
  const double alpha = headAngleRadians(headAngleDegrees);
  return {{p1, headEnd(p1, -1, head, phi + alpha)},
          {p1, headEnd(p1, -1, head, phi - alpha)},
          {p2, headEnd(p2, 1, head, phi + alpha)},
          {p2, headEnd(p2, 1, head, phi - alpha)}};
}
