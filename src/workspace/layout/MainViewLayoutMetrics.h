#pragma once
#include <QPointF>
#include <QSizeF>

#include "platform/ui/ViewGeometry.h"

// Measures of the main view's layout and the frame arithmetic of its bars, bottom-left based.
namespace layout {

// The size the layout is drawn at; the views follow the window from there.
constexpr double kDesignWidth = 1280;
constexpr double kDesignHeight = 742;

constexpr double kUpperBarHeight = 60;
// The camera-menu button and the recording time hang this far below the shown upper bar.
constexpr double kGapBelowUpperBar = 15;

constexpr double kLSideWidth = 58;
constexpr double kColumnButtonX = 8;
constexpr double kColumnButtonWidth = 42;
constexpr double kColumnButtonHeight = 40;
constexpr double kSlotStep = 45;
constexpr double kColumnTopAtStart = 572;
// The connection indicator above the column, and its link icon above it: 2 points apart, the
// icon 4 points under the upper bar at the start height.
constexpr double kIndicatorAboveColumnTop = 46;
constexpr double kLinkIconGap = 2;
constexpr double kLinkIconSide = 18;
constexpr double kSwatchX = 36;
constexpr double kExpandX = 62;
constexpr double kRSideWidth = 300;
constexpr double kBSideWidth = 180;

// Where a view below the upper bar goes when the bar is shown: its top 15 points under the
// bar's lower edge. Only y changes.
platform::ViewRect frameBelowUpperBar(const platform::ViewRect& bar, platform::ViewRect item);
// Where it goes when the bar hides: up by the bar's height. Only y changes.
platform::ViewRect frameRaisedByUpperBar(const platform::ViewRect& bar, platform::ViewRect item);

// Whether the pointer keeps the upper bar shown: in the upper half of the bar's frame and not
// over the camera-menu button, or in the lower half while the bar is shown.
bool pointerWantsUpperBar(QPointF point, const platform::ViewRect& bar, bool barShown,
                          const platform::ViewRect& menuButton);

// The top of the tool column for a clip-view height, in whole points: the column is centred
// on the clip view, 572 at a height of 742.
int columnTop(int clipHeight);

// The spinner's origin, centred in a clip-view-sized rectangle at its superview's origin.
QPointF spinnerOrigin(int clipWidth, int clipHeight, QSizeF spinner);

}  // namespace layout
