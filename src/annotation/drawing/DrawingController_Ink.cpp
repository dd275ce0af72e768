// Disappearing ink: the stroke in progress, the fading step and the 0.2-second timer tick.
#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/raster/DisappearingInk.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/SystemLog.h"

namespace {

cv::Size canvasSize(const ViewGeometry& view) {
  return {static_cast<int>(view.canvasW), static_cast<int>(view.canvasH)};
}

}  // namespace

// Each tick fades the finished ink one step. Pen presses lower the flag and releases raise it, so
// nothing fades while a stroke is being drawn.
void DrawingController::timer_ProcessingDisappearInk() {
  AnnotationState& a = annotation;
  if (a.isDisappearInkObjsUpdateDone && !a.arrayDisappearInkObjs.empty())
    platform::runOnMainSync([this] { draw_All_DisappearingInk_Painting_onDisappearInkLayer_withSpline(); });
  // Read again: the step above may just have dropped the last samples.
  if (a.isDisappearInkObjsUpdateDone && a.arrayDisappearInkObjs.empty()) {
    platform::systemLog("<* Timer: all objects disappear *>");
    platform::runOnMainSync([this] { draw_Clear_DisappearingInk_DisappearInkLayer(); });
    // Later ticks then do nothing until another ink stroke is released.
    a.isDisappearInkObjsUpdateDone = false;
  }
}

void DrawingController::draw_DisappearingInk_DraggedPainting_withSpline() {
  const AnnotationState::PaintObjList& dragged = annotation.arrayDisappearInkObjs_dragged;
  redrawPaintingLayer([&](cv::Mat& layer) {
    drawInkInProgress(layer, dragged, m_StrokeSpline, annotation.nSpline_int);
    // An empty list has no last sample to take the thickness from, so no area is reported.
    if (dragged.empty()) return LayerRegion();
    return splineStrokeArea(m_StrokeSpline, annotation.nSpline_int, dragged.back()->nThickness);
  });
}

void DrawingController::draw_All_DisappearingInk_Painting_onDisappearInkLayer_withSpline() {
  const cv::Size canvas = canvasSize(annotationViewGeometry());
  // Clearing may point layer at a new buffer; taken still refers to the old one, and putBackLayer
  // gets both.
  const cv::Mat taken = matDisappearInk.get();
  cv::Mat layer = taken;
  m_DisappearInkLayerReuse.clearForDrawing(layer, canvas);
  // Fading comes before drawing, so samples dropped in this step are no longer painted.
  fadeDisappearInk(annotation.arrayDisappearInkObjs);
  // Reported after the clear, which resets the drawn area; the next step wipes exactly this
  // region.
  m_DisappearInkLayerReuse.drewWithin(
      drawFadingInk(layer, annotation.arrayDisappearInkObjs, m_StrokeSpline, annotation.nSpline_int));
  putBackLayer(matDisappearInk, taken, layer);
  convert_matDisappearInk_to_NSImage();
  platform::runOnMainSync([this] { draw_matDisappearInk_to_NSImageView(); });
}

// Nothing is reported as drawn here, so the next clear has no area left to wipe.
void DrawingController::draw_Clear_DisappearingInk_DisappearInkLayer() {
  const cv::Mat taken = matDisappearInk.get();
  cv::Mat layer = taken;
  m_DisappearInkLayerReuse.clearForDrawing(layer, canvasSize(annotationViewGeometry()));
  putBackLayer(matDisappearInk, taken, layer);
  convert_matDisappearInk_to_NSImage();
  platform::runOnMainSync([this] { draw_matDisappearInk_to_NSImageView(); });
}
