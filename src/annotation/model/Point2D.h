#pragma once

// A point of two doubles: a view point (origin bottom-left, y up) or, for the eraser's previous
// point, a canvas pixel. Which one is told where it is stored.
struct Point2D {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point2D&, const Point2D&) = default;
};
