#pragma once
#include "annotation/model/MyPaintObj.h"

// Pure parts of the pointer tracking of the main view: the hit flags of the selected shape and
// the choice of cursor. Rectangles contain their minimum edges and not their maximum edges.

struct SelectionHitFlags {
  bool inBox = false;
  bool onHandle[4] = {false, false, false, false};
};

// The selected shape under canvas pixel (x, y): inside its bounding box (P1 to P3), and on each
// of its handles, a 7 x 7 pixel box around the handle point: the four corners of the box kinds,
// the three vertices of the triangle kinds, the two ends of the line kinds; no handle for any
// other kind.
SelectionHitFlags selectionHitFlags(const MyPaintObj& selected, int x, int y);

enum class PointerCursor { Unchanged, Arrow, OpenHand, ClosedHand, Crosshair };

// What the cursor rules look at, at one pointer movement.
struct CursorSituation {
  bool overPanelOrMenuButton = false;  // a panel flag or the camera-menu button
  bool overPip = false;
  bool maskOrSpotlightOn = false;
  bool insideOverlayBox = false;  // of the mask's box with the Mask tool, else the spotlight's
  bool selectOn = false;
  bool overPicture = false;
  bool hasSelection = false;
  long selectedKind = 0;
  SelectionHitFlags selectionHits;
  bool moveOn = false;
  bool shapeOrPenOn = false;
  bool eraserOn = false;
};

// The cursor for the situation, by the first rule that applies. The eraser outline goes with
// the crosshair of the eraser rule (eraserOutlineWanted).
PointerCursor cursorFor(const CursorSituation& s);
bool eraserOutlineWanted(const CursorSituation& s);
