#pragma once
#include <QPointF>
#include <QRectF>

class QWidget;

namespace platform {

// Frames as the window layout and the view code state them: origin at the lower-left corner of
// the superview, y growing upwards. Qt places widgets from the upper-left corner with y growing
// downwards; these helpers are the one place where the two meet.
struct ViewRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double maxX() const { return x + width; }
  double maxY() const { return y + height; }
  // Minimum edges inside, maximum edges outside; an empty rectangle contains nothing.
  bool contains(QPointF p) const {
    return width > 0 && height > 0 && p.x() >= x && p.x() < maxX() && p.y() >= y && p.y() < maxY();
  }
  bool operator==(const ViewRect&) const = default;
};

// The same rectangle in a container of the given height, each in the other's convention.
QRectF toTopLeft(const ViewRect& frame, double containerHeight);
ViewRect toBottomLeft(const QRectF& rect, double containerHeight);
QPointF toBottomLeft(QPointF point, double containerHeight);

// A widget's frame in its parent, bottom-left based (a widget without a parent is measured in
// its own height).
ViewRect frameOf(const QWidget* view);
void setFrame(QWidget* view, const ViewRect& frame);
// Keeps the size; moves the lower-left corner.
void setFrameOrigin(QWidget* view, QPointF origin);

// A point given in a view's own Qt coordinates, bottom-left based in that view.
QPointF viewPoint(const QWidget* view, QPointF qtLocal);

}  // namespace platform
