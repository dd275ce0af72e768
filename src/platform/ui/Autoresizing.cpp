#include "platform/ui/Autoresizing.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

#include "platform/ui/ViewGeometry.h"

namespace platform {
namespace {

constexpr const char* kMaskProperty = "platformAutoresizingMask";
// Widgets sit on whole pixels while shared deltas may be halves: the exact frame is kept beside
// the geometry it produced, and used again as long as nobody else has moved the view.
constexpr const char* kExactFrameProperty = "platformAutoresizingExactFrame";
constexpr const char* kPlacedGeometryProperty = "platformAutoresizingPlacedGeometry";

// One span of an axis: leading margin, size, trailing margin.
void share(double delta, bool minFlexible, bool sizeFlexible, bool maxFlexible, double& origin,
           double& size) {
  const int parts = int(minFlexible) + int(sizeFlexible) + int(maxFlexible);
  if (parts == 0) return;
  const double each = delta / parts;
  if (minFlexible) origin += each;
  if (sizeFlexible) size += each;
}

// Qt gives a widget that is not shown yet no old size with its resize, so the watcher keeps
// the size its superview's views were last laid out for.
class SuperviewWatcher : public QObject {
 public:
  explicit SuperviewWatcher(QWidget* superview) : QObject(superview), laidOutFor_(superview->size()) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Resize) return false;
    auto* superview = static_cast<QWidget*>(watched);
    const auto* resize = static_cast<QResizeEvent*>(event);
    const QSize before = laidOutFor_;
    laidOutFor_ = resize->size();
    if (before == resize->size()) return false;
    const double dw = resize->size().width() - before.width();
    const double dh = resize->size().height() - before.height();
    for (QObject* child : superview->children()) {
      auto* view = qobject_cast<QWidget*>(child);
      if (view == nullptr || view->isWindow()) continue;
      // A view without a rule keeps its distance to the lower-left corner.
      const unsigned mask = view->property(kMaskProperty).toUInt();
      // The frame as it was in the superview's old height.
      QRectF exact(view->geometry());
      if (view->property(kPlacedGeometryProperty).toRect() == view->geometry())
        exact = view->property(kExactFrameProperty).toRectF();
      ViewRect frame = toBottomLeft(exact, before.height());
      share(dw, mask & MinXMargin, mask & WidthSizable, mask & MaxXMargin, frame.x, frame.width);
      share(dh, mask & MinYMargin, mask & HeightSizable, mask & MaxYMargin, frame.y, frame.height);
      setFrame(view, frame);
      view->setProperty(kExactFrameProperty, toTopLeft(frame, resize->size().height()));
      view->setProperty(kPlacedGeometryProperty, view->geometry());
    }
    return false;
  }

 private:
  QSize laidOutFor_;
};

}  // namespace

void setAutoresizingMask(QWidget* view, unsigned mask) {
  view->setProperty(kMaskProperty, mask);
  QWidget* superview = view->parentWidget();
  constexpr const char* kWatchedProperty = "platformAutoresizingWatched";
  if (superview == nullptr || superview->property(kWatchedProperty).toBool()) return;
  superview->setProperty(kWatchedProperty, true);
  superview->installEventFilter(new SuperviewWatcher(superview));
}

}  // namespace platform
