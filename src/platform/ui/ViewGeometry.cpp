#include "platform/ui/ViewGeometry.h"

#include <QWidget>

namespace platform {

QRectF toTopLeft(const ViewRect& frame, double containerHeight) {
  return {frame.x, containerHeight - frame.y - frame.height, frame.width, frame.height};
}

ViewRect toBottomLeft(const QRectF& rect, double containerHeight) {
  return {rect.x(), containerHeight - rect.y() - rect.height(), rect.width(), rect.height()};
}

QPointF toBottomLeft(QPointF point, double containerHeight) {
  return {point.x(), containerHeight - point.y()};
}

namespace {
double containerHeight(const QWidget* view) {
  return view->parentWidget() ? view->parentWidget()->height() : view->height();
}
}  // namespace

ViewRect frameOf(const QWidget* view) { return toBottomLeft(QRectF(view->geometry()), containerHeight(view)); }

void setFrame(QWidget* view, const ViewRect& frame) {
  // Qt widgets sit on whole pixels; a fractional frame is truncated as the platform would draw it.
  const QRectF r = toTopLeft(frame, containerHeight(view));
  const QRect geometry(static_cast<int>(r.x()), static_cast<int>(r.y()), static_cast<int>(r.width()),
                       static_cast<int>(r.height()));
  // Views placed again for every frame (the floating PIP view) mostly stay where they are; Qt
  // would still mark the opaque areas of the window to be worked out again.
  if (geometry == view->geometry()) return;
  view->setGeometry(geometry);
}

void setFrameOrigin(QWidget* view, QPointF origin) {
  ViewRect f = frameOf(view);
  f.x = origin.x();
  f.y = origin.y();
  setFrame(view, f);
}

QPointF viewPoint(const QWidget* view, QPointF qtLocal) { return toBottomLeft(qtLocal, view->height()); }

}  // namespace platform
