// The painting-object layer: what is being drawn or edited at the moment, shown over the
// committed annotations in its own scroll view.
#include <QScrollArea>

#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/layers/LayerScroll.h"
#include "platform/foundation/MainThread.h"
#include "platform/ui/ImageView.h"

// Both cv::Mat headers share one pixel buffer at first; taken remembers which one was fetched, so
// putBackLayer gets the old and the new side by side. The layer must be put back before the
// conversion, which reads matPaintingObj again, and the image must exist before the main thread
// shows it. An empty draw skips the drawing, so the layer comes out just cleared.
void DrawingController::redrawPaintingLayer(const std::function<LayerRegion(cv::Mat&)>& draw) {
  const ViewGeometry view = annotationViewGeometry();
  const cv::Mat taken = matPaintingObj.get();
  cv::Mat layer = taken;
  m_PaintingLayerReuse.clearForDrawing(layer, {static_cast<int>(view.canvasW), static_cast<int>(view.canvasH)});
  if (draw) m_PaintingLayerReuse.drewWithin(draw(layer));
  putBackLayer(matPaintingObj, taken, layer);
  convert_matPaintingObj_to_NSImage();
  platform::runOnMainSync([this] { draw_matPaintingObj_to_NSImageView(); });
}

void DrawingController::draw_Clear_myPaintingObj() { redrawPaintingLayer(nullptr); }

void DrawingController::convert_matPaintingObj_to_NSImage() {
  // The step is kept beside its image because the showing happens in a separate call and hands
  // both to showLayerImage; the two must come from the same conversion.
  m_PaintingObjImageStep = m_PaintingLayerReuse.image(matPaintingObj);
  nsImage_PaintingObjLayer_Visualizer = m_PaintingObjImageStep.image;
}

void DrawingController::draw_matPaintingObj_to_NSImageView() {
  showLayerImage(m_Views.ImageView_PaintingObjLayer_Visualizer, nsImage_PaintingObjLayer_Visualizer,
                 m_PaintingObjImageStep);
}

void DrawingController::func_PaintingObj_Visualizer_1by1Display() {
  // The canvas takes its size from the image, so a null QImage gives 0 by 0.
  const QImage image = nsImage_PaintingObjLayer_Visualizer;
  showCanvasOneToOne(m_Views.ScrollView_PaintingObjLayer_Visualizer, m_Views.ClipView_PaintingObjLayer_Visualizer,
                     m_Views.ImageView_PaintingObjLayer_Visualizer, image.width(), image.height(),
                     m_Host.clipViewWidth(), m_Host.clipViewHeight());
}

void DrawingController::funcUpdate_PaintingObj_ClipViewPosWithDocumentViewSize() {
  placeClipViewForDocument(m_Views.ScrollView_PaintingObjLayer_Visualizer, m_Views.ClipView_PaintingObjLayer_Visualizer);
}

// A shape's release calls this just before the shape is committed; the layer needs nothing then.
void DrawingController::update_PaintingObjData() {}
