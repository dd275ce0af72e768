#pragma once
#include <QObject>

class QWidget;

namespace platform {

// How a view follows its superview's size, as the window layout states it. Margins and sizes
// are named bottom-left based: MinYMargin is the distance to the superview's lower edge, so a
// view kept at the top has a flexible MinYMargin.
enum Autoresizing : unsigned {
  AutoresizeNone = 0,
  MinXMargin = 1,
  WidthSizable = 2,
  MaxXMargin = 4,
  MinYMargin = 8,
  HeightSizable = 16,
  MaxYMargin = 32,
};

// Gives a view its resizing rule; from then on the superview's other views keep their distance
// to its lower-left corner (AutoresizeNone) unless they get a rule of their own. Each change of the superview's size is shared equally among
// the flexible parts of each axis, starting from the view's current frame, so a view that code
// has moved keeps its offset through later resizes.
void setAutoresizingMask(QWidget* view, unsigned mask);

}  // namespace platform
