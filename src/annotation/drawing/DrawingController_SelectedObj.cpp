// What the Select tool shows on the painting-object layer (the band, the selected shape with
// its frame and handles, the shape alone while moved or scaled) and the deselection.
#include "annotation/drawing/DrawingController.h"
#include "annotation/raster/ShapeDrawing.h"
#include "annotation/selection/SelectionDrawing.h"
#include "annotation/selection/SelectionGeometry.h"
#include "annotation/selection/SelectionSearch.h"

namespace {

// Shared by moving and scaling, so both hold the shape to limits worked out the same way from the
// picture and the line thickness.
LimitRect limitFor(const DocumentRect& picture, int thickness) {
  return limitRectFor(picture.x, picture.y, picture.width, picture.height, thickness);
}

}  // namespace

void DrawingController::draw_SelectedRect_on_matPainting() {
  if (!annotation.mySelectRange) return;
  MyPaintObj& band = *annotation.mySelectRange;
  // The corners must be placed before the drawing, which reads them from the band.
  placeBandCorners(band, annotationViewGeometry().scrollOrigin);
  redrawPaintingLayer([&](cv::Mat& layer) { return drawSelectionBand(layer, band); });
}

// A hit takes the shape out of the committed array, leaving it in mySelectPaintObj until it is
// deselected, so the caller has to redraw both layers. Without a band or a hit, the array and the
// selection stay untouched.
bool DrawingController::selectedSearch_arrayPaintObjs_with_mySelectRange_to_mySelectedPaintObj() {
  AnnotationState& a = annotation;
  if (!a.mySelectRange) return false;
  const std::optional<std::size_t> winner = searchSelection(a.arrayPaintObjs, *a.mySelectRange);
  if (!winner) return false;
  // Fetched before the erase, which shifts later elements down: after erasing index 2, that index
  // names the former element 3.
  a.mySelectPaintObj = a.arrayPaintObjs[*winner];
  a.arrayPaintObjs.erase(a.arrayPaintObjs.begin() + static_cast<std::ptrdiff_t>(*winner));
  return true;
}

void DrawingController::draw_SelectedObj_on_matPainting() {
  const MyPaintObjRef& shape = annotation.mySelectPaintObj;
  // Without a shape the layer is still cleared, and an empty region is reported.
  redrawPaintingLayer(
      [&](cv::Mat& layer) { return shape ? drawSelectedShapeWithFrame(layer, *shape) : LayerRegion(); });
}

bool DrawingController::moveSelectedObjTo(QPointF p) {
  if (!annotation.mySelectPaintObj) return false;
  MyPaintObj& shape = *annotation.mySelectPaintObj;
  const ViewGeometry view = annotationViewGeometry();
  const double cx = view.scrollOrigin.x + p.x();
  // Flips y with the height stored in the shape: height 1080, scroll origin 100 and pointer 50
  // give 1080 - 150 = 930.
  const double cy = shape.nStreamH_withBlack - (view.scrollOrigin.y + p.y());
  return moveSelectedTo(shape, cx, cy, limitFor(m_Host.pictureRectInDocument(), shape.nThickness));
}

// Applies p itself before drawing; if the move is refused, the layer keeps its last picture. The
// frame and handles are left out until the release draws them again.
void DrawingController::draw_SelectedObj_Move_on_matPainting(QPointF p) {
  if (!moveSelectedObjTo(p)) return;
  MyPaintObj& shape = *annotation.mySelectPaintObj;
  redrawPaintingLayer([&](cv::Mat& layer) {
    drawShapeObj(layer, shape);
    return shapeDrawingArea(shape);
  });
}

bool DrawingController::scaleSelectedObjTo(QPointF p) {
  AnnotationState& a = annotation;
  if (!a.mySelectPaintObj) return false;
  MyPaintObj& shape = *a.mySelectPaintObj;
  const ViewGeometry view = annotationViewGeometry();
  const Point2D d{view.scrollOrigin.x + p.x(), view.scrollOrigin.y + p.y()};
  // These flags hold still during a drag, because mouseMoved returns early while a button is held;
  // the handle grabbed at the press therefore stays the one being scaled.
  const HandleFlags handles{a.isPosIn_SelectedPaintObj_P1, a.isPosIn_SelectedPaintObj_P2,
                            a.isPosIn_SelectedPaintObj_P3, a.isPosIn_SelectedPaintObj_P4};
  // Unlike the move, d is passed with y still up, and the height goes along with it.
  return scaleSelectedTo(shape, d, shape.nStreamH_withBlack,
                         limitFor(m_Host.pictureRectInDocument(), shape.nThickness), handles);
}

void DrawingController::draw_SelectedObj_Scale_on_matPainting(QPointF p) {
  if (!scaleSelectedObjTo(p)) return;
  MyPaintObj& shape = *annotation.mySelectPaintObj;
  redrawPaintingLayer([&](cv::Mat& layer) {
    drawShapeObj(layer, shape);
    return shapeDrawingArea(shape);
  });
}

// The shape must be back among the committed ones before they are drawn. The painting layer is
// cleared last, so the shape is on the committed layer before its selected picture goes.
void DrawingController::deselecting_ShapeObj() {
  AnnotationState& a = annotation;
  if (!a.isSelectedPaintObj_Visualizer) return;
  a.deselectPaintObj();
  // The shape comes back changed and in a new place in the order: the committed layer must be
  // drawn anew, not appended to.
  m_CommittedLayerRedraw.layerChangedElsewhere();
  draw_AllPaintObjs();
  draw_Clear_myPaintingObj();
}

// Ends any move or scale and drops the hit flags, so that a press before the next pointer movement
// does not act on old hits. Nothing is drawn here, unlike in deselecting_ShapeObj; redrawing is
// left to the caller.
void DrawingController::endSelectionForViewChange() {
  AnnotationState& a = annotation;
  a.isSelectedPaintObj_Move_Visualizer = false;
  a.isSelectedPaintObj_Scale_Visualizer = false;
  a.isPosIn_SelectedPaintObj = false;
  a.isPosIn_SelectedPaintObj_P1 = a.isPosIn_SelectedPaintObj_P2 = false;
  a.isPosIn_SelectedPaintObj_P3 = a.isPosIn_SelectedPaintObj_P4 = false;
  a.deselectPaintObj();
}
