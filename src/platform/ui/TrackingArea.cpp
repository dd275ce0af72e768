#include "platform/ui/TrackingArea.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace platform {

// Qt hands a pointer move without buttons only to the widget under the pointer, and drops it
// there unless that widget tracks the pointer itself; it never reaches the view. So the area
// watches the moves of the whole application and keeps those over its view or its subviews.
class TrackingArea::Filter : public QObject {
 public:
  Filter(TrackingArea* area, QObject* parent) : QObject(parent), area_(area) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    QWidget* view = area_->view_;
    if (view == nullptr) return false;
    if (event->type() == QEvent::Leave && watched == view) {
      area_->deliver(EventType::Exited, {});
      return false;
    }
    if (event->type() != QEvent::MouseMove) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    const auto* move = static_cast<QMouseEvent*>(event);
    if (widget == nullptr || move->buttons() != Qt::NoButton) return false;
    if (widget != view && !view->isAncestorOf(widget)) return false;
    // A move passed up from a subview to its parents is the same move.
    if (move->timestamp() == lastTimestamp_ && move->globalPosition() == lastGlobal_) return false;
    lastTimestamp_ = move->timestamp();
    lastGlobal_ = move->globalPosition();
    area_->deliver(EventType::Moved, view->mapFromGlobal(move->globalPosition()));
    return false;
  }

 private:
  TrackingArea* area_;
  quint64 lastTimestamp_ = 0;
  QPointF lastGlobal_;
};

TrackingArea::TrackingArea(ViewRect rect, unsigned options, Handler owner)
    : rect_(rect), options_(options), owner_(std::move(owner)) {}

TrackingArea::~TrackingArea() {
  if (view_) removeFrom(view_);
}

void TrackingArea::addTo(QWidget* view) {
  if (view_) removeFrom(view_);
  view_ = view;
  view->setMouseTracking(true);
  filter_ = new Filter(this, view);
  QCoreApplication::instance()->installEventFilter(filter_);
  pointerInside_ = false;
}

void TrackingArea::removeFrom(QWidget* view) {
  if (view == nullptr || view != view_) return;
  delete filter_;
  filter_ = nullptr;
  view_ = nullptr;
}

bool TrackingArea::active() const {
  if (options_ & ActiveAlways) return true;
  if (options_ & ActiveInKeyWindow) return view_ && view_->window()->isActiveWindow();
  return true;
}

bool TrackingArea::inside(QPointF qtLocal) const {
  // An area made to follow the visible rectangle ignores the rectangle it was made with.
  const ViewRect area = (options_ & InVisibleRect) ? toBottomLeft(QRectF(view_->rect()), view_->height()) : rect_;
  return area.contains(viewPoint(view_, qtLocal));
}

void TrackingArea::deliver(EventType type, QPointF qtLocal) {
  if (!view_ || !active()) return;
  const bool nowInside = type != EventType::Exited && inside(qtLocal);
  const QPointF location = viewPoint(view_, qtLocal);
  if (nowInside != pointerInside_) {
    pointerInside_ = nowInside;
    if (options_ & MouseEnteredAndExited)
      owner_({nowInside ? EventType::Entered : EventType::Exited, location});
  }
  if (type == EventType::Moved && nowInside && (options_ & MouseMoved)) owner_({EventType::Moved, location});
}

}  // namespace platform
