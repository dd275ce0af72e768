// The Select tool's press, drag and release: a rubber band that selects one committed shape,
// and the move and scale of the selected shape.
#include "annotation/drawing/DrawingController.h"
#include "annotation/model/PaintObjFactory.h"
#include "annotation/selection/SelectionGeometry.h"
#include "platform/foundation/SystemLog.h"

void DrawingController::selectMouseDown(Point2D i) {
  AnnotationState& a = annotation;
  if (a.isMouseDown_Select_Visualizer) return;
  const bool selected = a.isSelectedPaintObj_Visualizer && a.mySelectPaintObj;
  const HandleFlags handles{a.isPosIn_SelectedPaintObj_P1, a.isPosIn_SelectedPaintObj_P2,
                            a.isPosIn_SelectedPaintObj_P3, a.isPosIn_SelectedPaintObj_P4};
  if (selected && a.isPosIn_SelectedPaintObj && !handles.any()) {
    a.isSelectedPaintObj_Move_Visualizer = true;
    setPointerCursor(PointerCursor::ClosedHand);
    a.locationPos_Visualizer_backup = i;
    return;
  }
  if (selected && handles.any()) {
    a.isSelectedPaintObj_Scale_Visualizer = true;
    setPointerCursor(PointerCursor::Crosshair);
    a.locationPos_Visualizer_backup = i;
    grabCornerForHandles(*a.mySelectPaintObj, handles);
    return;
  }
  a.isSelectedPaintObj_Move_Visualizer = false;
  a.isSelectedPaintObj_Scale_Visualizer = false;
  a.isMouseDown_Select_Visualizer = true;
  a.locationPos_Visualizer_backup = i;
  deselecting_ShapeObj();
  a.mySelectRange = makeSelectRange(annotationViewGeometry(), i, a.isPosIn_RenderStream_Visualizer);
}

void DrawingController::selectMouseDragged(QPointF p, Point2D i) {
  AnnotationState& a = annotation;
  // The shape follows every move the picture lets it make, so one that a later move takes out of
  // bounds stays where the last accepted move put it; only that place is drawn.
  if (a.isSelectedPaintObj_Move_Visualizer) {
    if (moveSelectedObjTo(p))
      m_LatestDragStep.request([this, p] { draw_SelectedObj_Move_on_matPainting(p); });
    a.locationPos_Visualizer_backup = i;
    return;
  }
  if (a.isSelectedPaintObj_Scale_Visualizer) {
    if (scaleSelectedObjTo(p))
      m_LatestDragStep.request([this, p] { draw_SelectedObj_Scale_on_matPainting(p); });
    a.locationPos_Visualizer_backup = i;
    return;
  }
  if (!a.isMouseDown_Select_Visualizer || !a.mySelectRange) return;
  MyPaintObj& band = *a.mySelectRange;
  const bool overPicture = a.isPosIn_RenderStream_Visualizer;
  if (!band.isPointMouseDown_Valid) {
    // Pressed in the margin: the band begins where the pointer first enters the picture.
    band.point_MouseDown = i;
    if (overPicture) {
      band.isPointMouseDown_Valid = true;
      setPointerCursor(PointerCursor::Crosshair);
    }
    return;
  }
  if (overPicture) {
    band.point_MouseUp = i;
    band.isPointMouseUp_Valid = true;
    m_LatestDragStep.request([this] { draw_SelectedRect_on_matPainting(); });
    setPointerCursor(PointerCursor::Crosshair);
  } else if (band.isPointMouseUp_Valid) {
    setPointerCursor(PointerCursor::Arrow);  // the band keeps its last corner inside
  }
}

void DrawingController::selectMouseUp() {
  AnnotationState& a = annotation;
  if (a.isSelectedPaintObj_Move_Visualizer) {
    a.isSelectedPaintObj_Move_Visualizer = false;
    draw_SelectedObj_on_matPainting();
    setPointerCursor(PointerCursor::OpenHand);
    return;
  }
  if (a.isSelectedPaintObj_Scale_Visualizer) {
    a.isSelectedPaintObj_Scale_Visualizer = false;
    draw_SelectedObj_on_matPainting();
    setPointerCursor(PointerCursor::Crosshair);
    return;
  }
  setPointerCursor(PointerCursor::Crosshair);
  a.locationPos_Visualizer_backup = {};
  if (!a.isMouseDown_Select_Visualizer) return;  // the press fell on a bar or panel
  a.isMouseDown_Select_Visualizer = false;
  draw_Clear_myPaintingObj();
  a.isSelectedPaintObj_Visualizer =
      selectedSearch_arrayPaintObjs_with_mySelectRange_to_mySelectedPaintObj();
  if (a.isSelectedPaintObj_Visualizer) {
    draw_SelectedObj_on_matPainting();
    draw_AllPaintObjs();
  } else {
    platform::systemLog("<* Object NOT found. *>");
  }
}
