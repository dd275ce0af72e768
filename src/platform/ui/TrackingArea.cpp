#include "platform/ui/TrackingArea.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace platform {

class TrackingArea::Filter : public QObject {
 public:
  Filter(TrackingArea* area, QObject* parent) : QObject(parent), area_(area) {}

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Enter:
        area_->deliver(EventType::Entered, static_cast<QEnterEvent*>(event)->position());
        break;
      case QEvent::Leave:
        area_->deliver(EventType::Exited, {});
        break;
      case QEvent::MouseMove:
        area_->deliver(EventType::Moved, static_cast<QMouseEvent*>(event)->position());
        break;
      default:
        break;
    }
    return false;
  }

 private:
  TrackingArea* area_;
};

TrackingArea::TrackingArea(ViewRect rect, unsigned options, Handler owner)
    : rect_(rect), options_(options), owner_(std::move(owner)) {}

TrackingArea::~TrackingArea() {
  if (view_) removeFrom(view_);
}

void TrackingArea::addTo(QWidget* view) {
  if (view_) removeFrom(view_);
  view_ = view;
  // Children that ignore pointer moves pass them up to this view.
  view->setMouseTracking(true);
  filter_ = new Filter(this, view);
  view->installEventFilter(filter_);
  pointerInside_ = false;
}

void TrackingArea::removeFrom(QWidget* view) {
  if (view == nullptr || view != view_) return;
  view->removeEventFilter(filter_);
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
