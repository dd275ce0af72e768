// The image layers' displayable images and their views: the canvas layers in scroll views that
// scroll with the picture, the clip-view overlays fixed over the clip view, and the rebuild of
// the canvas layers at the first picture after a view change.
#include <QScrollArea>

#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/layers/LayerScroll.h"
#include "annotation/remap/AnnotationRemapping.h"
#include "platform/foundation/MainThread.h"
#include "platform/ui/ImageView.h"

namespace {

void showImage(platform::ImageView* view, const QImage& image) {
  if (view) view->setImage(layerViewImage(image));
}

}  // namespace

// Committed annotations.
void DrawingController::convert_matAllPaintObjsLayer_toNSImage() {
  m_AllObjsImageStep = m_CommittedLayerRedraw.image(matAllPaintObjsLayer);
  nsImage_AllObjsLayer_Visualizer = m_AllObjsImageStep.image;
}
void DrawingController::draw_matAllPaintObjsLayer_toNSImageView() {
  showLayerImage(m_Views.ImageView_AllObjsLayer_Visualizer, nsImage_AllObjsLayer_Visualizer, m_AllObjsImageStep);
}
void DrawingController::func_AllPaintObjsLayer_Visualizer_1by1Display() {
  const QImage image = nsImage_AllObjsLayer_Visualizer;
  showCanvasOneToOne(m_Views.ScrollView_AllObjsLayer_Visualizer, m_Views.ClipView_AllObjsLayer_Visualizer,
                     m_Views.ImageView_AllObjsLayer_Visualizer, image.width(), image.height(), m_Host.clipViewWidth(),
                     m_Host.clipViewHeight());
}
void DrawingController::funcUpdate_AllPaintObjsLayer_ClipViewPosWithDocumentViewSize() {
  placeClipViewForDocument(m_Views.ScrollView_AllObjsLayer_Visualizer, m_Views.ClipView_AllObjsLayer_Visualizer);
}

// Disappearing ink.
void DrawingController::convert_matDisappearInk_to_NSImage() {
  m_DisappearInkImageStep = m_DisappearInkLayerReuse.image(matDisappearInk);
  nsImage_DisappearInkLayer_Visualizer = m_DisappearInkImageStep.image;
}
void DrawingController::draw_matDisappearInk_to_NSImageView() {
  showLayerImage(m_Views.ImageView_DisappearInkLayer_Visualizer, nsImage_DisappearInkLayer_Visualizer,
                 m_DisappearInkImageStep);
}
void DrawingController::func_DisappearInk_Visualizer_1by1Display() {
  const QImage image = nsImage_DisappearInkLayer_Visualizer;
  showCanvasOneToOne(m_Views.ScrollView_DisappearInkLayer_Visualizer, m_Views.ClipView_DisappearInkLayer_Visualizer,
                     m_Views.ImageView_DisappearInkLayer_Visualizer, image.width(), image.height(),
                     m_Host.clipViewWidth(), m_Host.clipViewHeight());
}
void DrawingController::funcUpdate_DisappearInk_ClipViewPosWithDocumentViewSize() {
  placeClipViewForDocument(m_Views.ScrollView_DisappearInkLayer_Visualizer, m_Views.ClipView_DisappearInkLayer_Visualizer);
}

// Mask and spotlight, and grid lines: clip-view size, no scrolling.
void DrawingController::convert_matMaskHighlightLayer_Visualizer_to_NSImage() {
  m_MaskHighlightImageStep = m_MaskHighlightLayerReuse.image(matMaskHighlightLayer_Visualizer);
  nsImage_MaskHighlightLayer_Visualizer = m_MaskHighlightImageStep.image;
}
void DrawingController::draw_MaskHighlightLayer_Visualizer() {
  showLayerImage(m_Views.ImageView_MaskHighlightLayer_Visualizer, nsImage_MaskHighlightLayer_Visualizer,
                 m_MaskHighlightImageStep);
}
void DrawingController::convert_matGridLinesLayer_Visualizer_to_NSImage() {
  nsImage_GridLinesLayer_Visualizer = layerImage(matGridLinesLayer_Visualizer);
}
void DrawingController::draw_GridLinesLayer_Visualizer() {
  showImage(m_Views.ImageView_GridLinesLayer_Visualizer, nsImage_GridLinesLayer_Visualizer);
}

void DrawingController::rebuildCanvasLayers(int canvasWidth, int canvasHeight) {
  // The new layers are fresh zero pages shown from their own bytes: nothing is cleared, copied
  // or paged in here, so the frame after a view change waits for no canvas-size work however
  // deep the zoom, and a layer costs memory only once drawn on. Each new layer's image is made
  // before the layer is published, so no other thread draws into bytes being wrapped.
  cv::Mat allObjects = makeCanvasLayer(canvasWidth, canvasHeight);
  nsImage_AllObjsLayer_Visualizer = clearLayerImage(allObjects);
  matAllPaintObjsLayer = allObjects;
  platform::runOnMainSync([this] {
    // The selected shape is held outside the list and would keep the old canvas's geometry,
    // with handles where nothing is: it goes back on top and follows the new canvas with the rest.
    endSelectionForViewChange();
    // The committed annotations follow the new canvas, and since they changed in place the next
    // redraw must draw every one of them again.
    update_arrayPaintObjs_content(annotation.arrayPaintObjs, annotationViewGeometry());
    m_CommittedLayerRedraw.layerChangedElsewhere();
    // They come back drawn, converted and shown on a blank layer the redraw makes itself, as
    // fresh as this one: it then knows that layer holds only what it draws, so even an empty list
    // is shown, and the layer erased later, without a look at the whole canvas.
    draw_AllPaintObjs();
    func_AllPaintObjsLayer_Visualizer_1by1Display();
  });

  cv::Mat painting = makeCanvasLayer(canvasWidth, canvasHeight);
  nsImage_PaintingObjLayer_Visualizer = clearLayerImage(painting);
  matPaintingObj = painting;
  platform::runOnMainSync([this] {
    draw_matPaintingObj_to_NSImageView();
    func_PaintingObj_Visualizer_1by1Display();
  });

  cv::Mat ink = makeCanvasLayer(canvasWidth, canvasHeight);
  nsImage_DisappearInkLayer_Visualizer = clearLayerImage(ink);
  matDisappearInk = ink;
  platform::runOnMainSync([this] {
    draw_matDisappearInk_to_NSImageView();
    func_DisappearInk_Visualizer_1by1Display();
  });
}
