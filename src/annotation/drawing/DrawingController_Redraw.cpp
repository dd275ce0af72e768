// The committed annotations on the all-objects layer, and what is being drawn on the
// painting-object layer: the shape being dragged and the live smooth or highlighter stroke.
#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/CommittedAnnotations.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/model/ObjType.h"
#include "annotation/raster/ShapeDrawing.h"
#include "platform/foundation/MainThread.h"

namespace {

// Fractions are dropped, not rounded: a canvas 1280.7 wide gives a layer of 1280 columns.
cv::Size canvasSize(const ViewGeometry& view) {
  return {static_cast<int>(view.canvasW), static_cast<int>(view.canvasH)};
}

}  // namespace

// Fetching, drawing and converting run on the calling thread; only the showing goes to the main
// thread. The order matters, since the conversion takes no argument and works from the members, so
// the new layer must be put back first.
void DrawingController::draw_AllPaintObjs() {
  const cv::Mat taken = matAllPaintObjsLayer.get();
  cv::Mat layer = taken;
  m_CommittedLayerRedraw.redraw(layer, canvasSize(annotationViewGeometry()), annotation.arrayPaintObjs,
                                m_StrokeSpline, annotation.nSpline_int,
                                annotation.locationPos_Visualizer_backup);
  putBackLayer(matAllPaintObjsLayer, taken, layer);
  convert_matAllPaintObjsLayer_toNSImage();
  platform::runOnMainSync([this] { draw_matAllPaintObjsLayer_toNSImageView(); });
}

// Clears through m_CommittedLayerRedraw, the same object that draws the layer. The annotations
// themselves stay in arrayPaintObjs.
void DrawingController::draw_Clear_AllPaintObjsLayer() {
  const cv::Mat taken = matAllPaintObjsLayer.get();
  cv::Mat layer = taken;
  m_CommittedLayerRedraw.clear(layer, canvasSize(annotationViewGeometry()));
  putBackLayer(matAllPaintObjsLayer, taken, layer);
  convert_matAllPaintObjsLayer_toNSImage();
  platform::runOnMainSync([this] { draw_matAllPaintObjsLayer_toNSImageView(); });
}

void DrawingController::draw_myPaintingObj() {
  // Returning here leaves the layer as it was; nothing is cleared when no shape is being drawn.
  if (!annotation.myPaintingObj) return;
  MyPaintObj& shape = *annotation.myPaintingObj;
  const Point2D scrollOrigin = annotationViewGeometry().scrollOrigin;
  redrawPaintingLayer([&](cv::Mat& layer) { return drawShapeBeingDrawn(layer, shape, scrollOrigin); });
}

// asKind decides the look, whatever kind the stroke itself carries. A missing or empty stroke
// returns before the clearing, so the layer keeps what it showed.
void DrawingController::drawLivePenStroke(long asKind) {
  const MyPaintObjRef& stroke = annotation.myPenObj;
  if (!stroke || stroke->arrayPen.empty()) return;
  redrawPaintingLayer([&](cv::Mat& layer) {
    drawPenStrokeAs(layer, *stroke, asKind, m_StrokeSpline, annotation.nSpline_int);
    // Taken after the drawing call because both use the shared m_StrokeSpline.
    return splineStrokeArea(m_StrokeSpline, annotation.nSpline_int, stroke->nThickness);
  });
}

void DrawingController::draw_SmoothPen_Painting_withSpline() { drawLivePenStroke(ObjType_SmoothPen); }

void DrawingController::draw_HighlighterPen_Painting_withSpline() { drawLivePenStroke(ObjType_HighlighterPen); }
