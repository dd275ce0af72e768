// The painting-object layer: what is being drawn or edited at the moment, shown over the
// committed annotations in its own scroll view.
#include <QScrollArea>

#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/layers/LayerScroll.h"
#include "platform/foundation/MainThread.h"
#include "platform/ui/ImageView.h"

void DrawingController::draw_Clear_myPaintingObj() {
  const cv::Mat taken = matPaintingObj.get();
  const ViewGeometry view = annotationViewGeometry();
  cv::Mat cleared = makeCanvasLayer(view.canvasW, view.canvasH);
  putBackLayer(matPaintingObj, taken, cleared);
  convert_matPaintingObj_to_NSImage();
  platform::runOnMainSync([this] { draw_matPaintingObj_to_NSImageView(); });
}

void DrawingController::convert_matPaintingObj_to_NSImage() {
  nsImage_PaintingObjLayer_Visualizer = m_PaintingLayerReuse.image(matPaintingObj);
}

void DrawingController::draw_matPaintingObj_to_NSImageView() {
  if (m_Views.ImageView_PaintingObjLayer_Visualizer)
    m_Views.ImageView_PaintingObjLayer_Visualizer->setImage(layerViewImage(nsImage_PaintingObjLayer_Visualizer.get()));
}

void DrawingController::func_PaintingObj_Visualizer_1by1Display() {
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
