#pragma once
#include <cstddef>
#include <vector>

// A uniform Catmull-Rom spline (tension 1/2) through the raw pointer positions of a freehand
// stroke, sampled over t from 0 up to 1. Single precision throughout, so that every redraw of a
// stroke, live, full or snapshot, lands on the same pixels.
//
// Segment k of n control points runs from point k to point k + 1; the neighbours are clamped to
// the ends, so the last segment starts and ends at the last point and swings out past it by at
// most 2/27 of the last chord on the way: a stroke sampled over the whole range spends its last
// 1/n of the samples on that short spur. A segment whose four points coincide is that point.
class CatmullRomSpline {
 public:
  struct Point {
    float x = 0;
    float y = 0;
    float z = 0;
    friend bool operator==(const Point&, const Point&) = default;
  };

  // Discards every control point: a fresh, empty spline.
  void reset();
  void addPoint(Point p);
  std::size_t size() const { return points_.size(); }
  // Control point i; i must be below size().
  Point controlPoint(std::size_t i) const { return points_[i]; }
  // The spline at t. An empty spline has no curve and gives (0, 0, 0).
  Point evaluate(float t) const;

  static Point blend(const Point& p0, const Point& p1, const Point& p2, const Point& p3, float u);

 private:
  std::vector<Point> points_;
  float step_ = 0;  // 1 / number of control points
};

// The four operations through which strokes are drawn. Each user owns its spline (the main
// thread's redraws and the snapshot thread each have their own), so a reset-add-evaluate
// sequence never interleaves with another.
void splineReset(CatmullRomSpline& spline);
void splineAddPoint(CatmullRomSpline& spline, int x, int y);
// Control point i truncated toward zero. An index outside the spline gives (0, 0).
void splineGetPoint(const CatmullRomSpline& spline, int i, int& x, int& y);
// The spline at t truncated toward zero.
void splineInterpolate(const CatmullRomSpline& spline, int& x, int& y, float t);
