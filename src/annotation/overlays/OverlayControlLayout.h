#pragma once
#include "annotation/model/MyPaintObj.h"
#include "platform/ui/ViewGeometry.h"

// Where the four adjust controls stand beside a box (view points, y up) and which of the two
// opacity buttons shows: the one that switches to the other opacity.
struct OverlayControlLayout {
  platform::ViewRect cancel;
  platform::ViewRect scaleHandle;
  platform::ViewRect transparent;
  platform::ViewRect black;
  bool showTransparent = false;
  bool showBlack = false;
};

inline constexpr double kOverlayControlSize = 40;

// The spotlight's ellipse leaves its bounding corner empty, so its handle sits 20 points higher
// to stay near the drawn edge.
OverlayControlLayout overlayControlLayout(const MyPaintObj& box, long code);
