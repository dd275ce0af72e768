#pragma once
#include <QPointF>
#include <QPointer>
#include <functional>

#include "platform/ui/ViewGeometry.h"

class QWidget;

namespace platform {

// A region of a view that reports the pointer entering, leaving and moving over it, to the
// owner's handler. Points are in the view's bottom-left based coordinates.
class TrackingArea {
 public:
  enum Option : unsigned {
    MouseEnteredAndExited = 0x01,
    MouseMoved = 0x02,
    ActiveInKeyWindow = 0x20,
    ActiveAlways = 0x80,
    InVisibleRect = 0x200,
  };
  enum class EventType { Entered, Exited, Moved };
  struct Event {
    EventType type;
    QPointF locationInView;
  };
  using Handler = std::function<void(const Event&)>;

  TrackingArea(ViewRect rect, unsigned options, Handler owner);
  ~TrackingArea();
  TrackingArea(const TrackingArea&) = delete;
  TrackingArea& operator=(const TrackingArea&) = delete;

  // A view reports to at most the areas added to it; removing an area it does not hold does
  // nothing.
  void addTo(QWidget* view);
  void removeFrom(QWidget* view);

  ViewRect rect() const { return rect_; }
  unsigned options() const { return options_; }
  QWidget* view() const { return view_; }

 private:
  class Filter;
  void deliver(EventType type, QPointF qtLocal);
  bool inside(QPointF qtLocal) const;
  bool active() const;

  ViewRect rect_;
  unsigned options_;
  Handler owner_;
  QPointer<QWidget> view_;
  Filter* filter_ = nullptr;
  bool pointerInside_ = false;
};

}  // namespace platform
