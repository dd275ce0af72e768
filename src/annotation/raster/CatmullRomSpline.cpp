#include "annotation/raster/CatmullRomSpline.h"

#include <algorithm>

void CatmullRomSpline::reset() {
  points_.clear();  // capacity kept: a redraw rebuilds the spline at every mouse event
  step_ = 0;
}

void CatmullRomSpline::addPoint(Point p) {
  points_.push_back(p);
  step_ = 1.0f / static_cast<float>(points_.size());
}

CatmullRomSpline::Point CatmullRomSpline::evaluate(float t) const {
  if (points_.empty()) return {};
  const int last = static_cast<int>(points_.size()) - 1;
  const int k = static_cast<int>(t / step_);
  const auto at = [&](int i) { return points_[static_cast<std::size_t>(std::clamp(i, 0, last))]; };
  const float u = (t - static_cast<float>(k) * step_) / step_;
  const Point p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
  // Four equal points (a one-point stroke, or a pointer that stood still) are that point: the
  // weights add up to 1, but in single precision their sum can fall a hair short and truncation
  // would then move the sample a whole pixel.
  if (p0 == p1 && p1 == p2 && p2 == p3) return p1;
  return blend(p0, p1, p2, p3, u);
}

CatmullRomSpline::Point CatmullRomSpline::blend(const Point& p0, const Point& p1, const Point& p2,
                                                const Point& p3, float u) {
  const float u2 = u * u;
  const float u3 = u2 * u;
  const float w0 = (-u3 + 2.0f * u2 - u) / 2.0f;
  const float w1 = (3.0f * u3 - 5.0f * u2 + 2.0f) / 2.0f;
  const float w2 = (-3.0f * u3 + 4.0f * u2 + u) / 2.0f;
  const float w3 = (u3 - u2) / 2.0f;
  return {p0.x * w0 + p1.x * w1 + p2.x * w2 + p3.x * w3,
          p0.y * w0 + p1.y * w1 + p2.y * w2 + p3.y * w3,
          p0.z * w0 + p1.z * w1 + p2.z * w2 + p3.z * w3};
}

void splineReset(CatmullRomSpline& spline) { spline.reset(); }

void splineAddPoint(CatmullRomSpline& spline, int x, int y) {
  spline.addPoint({static_cast<float>(x), static_cast<float>(y), 0.0f});
}

void splineGetPoint(const CatmullRomSpline& spline, int i, int& x, int& y) {
  if (i < 0 || static_cast<std::size_t>(i) >= spline.size()) {
    x = 0;
    y = 0;
    return;
  }
  const auto p = spline.controlPoint(static_cast<std::size_t>(i));
  x = static_cast<int>(p.x);
  y = static_cast<int>(p.y);
}

void splineInterpolate(const CatmullRomSpline& spline, int& x, int& y, float t) {
  const auto p = spline.evaluate(t);
  x = static_cast<int>(p.x);
  y = static_cast<int>(p.y);
}
