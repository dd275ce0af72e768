// The image layers' displayable images and their views: the canvas layers in scroll views that
// scroll with the picture, the clip-view overlays fixed over the clip view, and the rebuild of
// the canvas layers at the first picture after a view change.
#include <QScrollArea>

#include "annotation/CanvasLayer.h"
#include "annotation/ImageLayers.h"
#include "annotation/LayerScroll.h"
#include "annotation/remap/AnnotationRemapping.h"
#include "app/MainViewController.h"
#include "platform/foundation/MainThread.h"
#include "platform/ui/ImageView.h"

namespace {

void showImage(platform::ImageView* view, const QImage& image) {
  if (view) view->setImage(platform::Image(image));
}

}  // namespace

// Committed annotations.
void MainViewController::convert_matAllPaintObjsLayer_toNSImage() {
  nsImage_AllObjsLayer_Visualizer = layerImage(matAllPaintObjsLayer);
}
void MainViewController::draw_matAllPaintObjsLayer_toNSImageView() {
  showImage(ImageView_AllObjsLayer_Visualizer, nsImage_AllObjsLayer_Visualizer);
}
void MainViewController::func_AllPaintObjsLayer_Visualizer_1by1Display() {
  const QImage image = nsImage_AllObjsLayer_Visualizer;
  showCanvasOneToOne(ScrollView_AllObjsLayer_Visualizer, ClipView_AllObjsLayer_Visualizer,
                     ImageView_AllObjsLayer_Visualizer, image.width(), image.height(), nCurrent_ClipViewW_Visualizer,
                     nCurrent_ClipViewH_Visualizer);
}
void MainViewController::funcUpdate_AllPaintObjsLayer_ClipViewPosWithDocumentViewSize() {
  placeClipViewForDocument(ScrollView_AllObjsLayer_Visualizer, ClipView_AllObjsLayer_Visualizer);
}

// Disappearing ink.
void MainViewController::convert_matDisappearInk_to_NSImage() {
  nsImage_DisappearInkLayer_Visualizer = m_DisappearInkLayerReuse.image(matDisappearInk);
}
void MainViewController::draw_matDisappearInk_to_NSImageView() {
  showImage(ImageView_DisappearInkLayer_Visualizer, nsImage_DisappearInkLayer_Visualizer);
}
void MainViewController::func_DisappearInk_Visualizer_1by1Display() {
  const QImage image = nsImage_DisappearInkLayer_Visualizer;
  showCanvasOneToOne(ScrollView_DisappearInkLayer_Visualizer, ClipView_DisappearInkLayer_Visualizer,
                     ImageView_DisappearInkLayer_Visualizer, image.width(), image.height(),
                     nCurrent_ClipViewW_Visualizer, nCurrent_ClipViewH_Visualizer);
}
void MainViewController::funcUpdate_DisappearInk_ClipViewPosWithDocumentViewSize() {
  placeClipViewForDocument(ScrollView_DisappearInkLayer_Visualizer, ClipView_DisappearInkLayer_Visualizer);
}

// Mask and spotlight, and grid lines: clip-view size, no scrolling.
void MainViewController::convert_matMaskHighlightLayer_Visualizer_to_NSImage() {
  nsImage_MaskHighlightLayer_Visualizer = layerImage(matMaskHighlightLayer_Visualizer);
}
void MainViewController::draw_MaskHighlightLayer_Visualizer() {
  showImage(ImageView_MaskHighlightLayer_Visualizer, nsImage_MaskHighlightLayer_Visualizer);
}
void MainViewController::convert_matGridLinesLayer_Visualizer_to_NSImage() {
  nsImage_GridLinesLayer_Visualizer = layerImage(matGridLinesLayer_Visualizer);
}
void MainViewController::draw_GridLinesLayer_Visualizer() {
  showImage(ImageView_GridLinesLayer_Visualizer, nsImage_GridLinesLayer_Visualizer);
}

void MainViewController::rebuildCanvasLayers(const CanvasGeometry& canvas) {
  // Each new layer is converted before it is published, so no other thread draws into pixels
  // that are being copied.
  cv::Mat allObjects = makeCanvasLayer(canvas.width, canvas.height);
  nsImage_AllObjsLayer_Visualizer = layerImage(allObjects);
  matAllPaintObjsLayer = allObjects;
  platform::runOnMainSync([this] {
    // Re-mapping wiring: the committed annotations follow the new canvas, and since they changed
    // in place the next redraw must draw every one of them again.
    update_arrayPaintObjs_content(annotation.arrayPaintObjs, annotationViewGeometry());
    m_CommittedLayerRedraw.layerChangedElsewhere();
    // The committed annotations come back on the new layer (drawn, converted and shown).
    draw_AllPaintObjs();
    draw_matAllPaintObjsLayer_toNSImageView();
    func_AllPaintObjsLayer_Visualizer_1by1Display();
  });

  cv::Mat painting = makeCanvasLayer(canvas.width, canvas.height);
  nsImage_PaintingObjLayer_Visualizer = layerImage(painting);
  matPaintingObj = painting;
  platform::runOnMainSync([this] {
    draw_matPaintingObj_to_NSImageView();
    func_PaintingObj_Visualizer_1by1Display();
  });

  cv::Mat ink = makeCanvasLayer(canvas.width, canvas.height);
  nsImage_DisappearInkLayer_Visualizer = layerImage(ink);
  matDisappearInk = ink;
  platform::runOnMainSync([this] {
    draw_matDisappearInk_to_NSImageView();
    func_DisappearInk_Visualizer_1by1Display();
  });
}
