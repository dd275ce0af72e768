#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "annotation/model/MyPenPos_4CV.h"
#include "annotation/model/PaintColor.h"
#include "annotation/model/Point2D.h"

// One annotation, piece of an annotation or overlay box: a shape, a smooth or highlighter stroke,
// one disappearing-ink or eraser sample, the rubber band, the mask or spotlight box. A flat record
// whose meaningful fields depend on the kind; a new one reads 0, false, (0, 0), no colour and no
// points everywhere, and the code that makes it fills it field by field (PaintObjFactory.h).
//
// Suffixes: _oc view coordinates (y up); _cv canvas pixels (y down), except the mask and
// spotlight fields, whose _cv values are pixels of the clip-view-size overlay layer.
// Geometry is single precision on purpose: truncation to whole pixels happens at each drawing.
struct MyPaintObj {
  long nObjType = 0;  // kind code (ObjType.h); 0 for the rubber band
  // Sizes in which the canvas coordinates were taken, so that the object can be re-mapped into a
  // later view. Half the clip view is the black canvas margin around the picture.
  int nClipViewW = 0;
  int nClipViewH = 0;
  int nStreamW = 0;  // displayed picture
  int nStreamH = 0;
  int nStreamW_withBlack = 0;  // canvas
  int nStreamH_withBlack = 0;  // turns document y into canvas y
  long indexOfRotate = 0;      // 0 none, 1 90°, 2 180°, 3 270°, 4 flip, 5 mirror

  // Mask and spotlight box.
  float fMH_CX_oc = 0;
  float fMH_CY_oc = 0;
  float fMH_AL = 0;  // half width
  float fMH_AS = 0;  // half height
  float fMH_minX_oc = 0;
  float fMH_minY_oc = 0;
  float fMH_maxX_oc = 0;
  float fMH_maxY_oc = 0;
  float fMH_CX_cv = 0;
  float fMH_CY_cv = 0;
  float fMH_minX_cv = 0;
  float fMH_minY_cv = 0;
  float fMH_maxX_cv = 0;
  float fMH_maxY_cv = 0;

  int nThickness = 0;  // line thickness in pixels; an eraser sample holds the eraser size
  std::optional<PaintColor> paintColor;

  // Shape gesture.
  bool isPainted = false;  // got a drag step inside the picture; only a painted shape is committed
  Point2D point_MouseDown;
  bool isPointMouseDown_Valid = false;
  Point2D point_MouseUp;
  bool isPointMouseUp_Valid = false;

  // Shape geometry (ShapeGeometry.h).
  float fX1_cv = 0;
  float fY1_cv = 0;
  float fX2_cv = 0;
  float fY2_cv = 0;
  float fApex1x_cv = 0;
  float fApex1y_cv = 0;
  float fApex2x_cv = 0;
  float fApex2y_cv = 0;
  float fApex3x_cv = 0;
  float fApex3y_cv = 0;
  float fApex4x_cv = 0;
  float fApex4y_cv = 0;
  float fCX_cv = 0;
  float fCY_cv = 0;
  float fAL = 0;
  float fAS = 0;
  float fP1x_cv = 0;  // P1 (minX, minY), P2 (minX, maxY), P3 (maxX, maxY), P4 (maxX, minY)
  float fP1y_cv = 0;
  float fP2x_cv = 0;
  float fP2y_cv = 0;
  float fP3x_cv = 0;
  float fP3y_cv = 0;
  float fP4x_cv = 0;
  float fP4y_cv = 0;
  // Centre minus vertex i, whole pixels despite the f prefix: a move puts vertex i at
  // pointer - offset i, which brings the centre under the pointer.
  int fA1x_Offset_cv = 0;
  int fA1y_Offset_cv = 0;
  int fA2x_Offset_cv = 0;
  int fA2y_Offset_cv = 0;
  int fA3x_Offset_cv = 0;
  int fA3y_Offset_cv = 0;
  int fA4x_Offset_cv = 0;
  int fA4y_Offset_cv = 0;

  // Event that made an ink or eraser sample; exactly one is set.
  bool isMouseDown_Pen = false;
  bool isMouseDragged_Pen = false;
  bool isMouseUp_Pen = false;

  std::vector<MyPenPos_4CV> arrayPen;  // stroke points in the order taken

  // Disappearing-ink sample.
  Point2D point_DisappearInk;  // kept for reference only
  float fDisappearInkX_cv = 0;
  float fDisappearInkY_cv = 0;
  float fAlphaChannel = 0;   // 0-255 scale
  float fAlphaInterval = 0;  // taken off per fading tick

  // Eraser sample.
  float fEraserCX_cv = 0;
  float fEraserCY_cv = 0;
  long nEraserValue = 0;
  float fEraserAL_cv = 0;
  float fEraserAS_cv = 0;
};

// Objects are shared by identity: a committed shape is the very object that was being drawn, and
// a selected object leaves the list and comes back as itself.
using MyPaintObjRef = std::shared_ptr<MyPaintObj>;
