// The painting-object layer: what is being drawn or edited at the moment, shown over the
// committed annotations in its own scroll view.
#include <QScrollArea>

#include "annotation/CanvasLayer.h"
#include "annotation/ImageLayers.h"
#include "annotation/LayerScroll.h"
#include "app/MainViewController.h"
#include "platform/foundation/MainThread.h"
#include "platform/ui/ImageView.h"

void MainViewController::draw_Clear_myPaintingObj() {
  const cv::Mat taken = matPaintingObj.get();
  const CanvasGeometry canvas = ciImageV_RenderPreviewCombineBlack;
  cv::Mat cleared = makeCanvasLayer(canvas.width, canvas.height);
  putBackLayer(matPaintingObj, taken, cleared);
  convert_matPaintingObj_to_NSImage();
  platform::runOnMainSync([this] { draw_matPaintingObj_to_NSImageView(); });
}

void MainViewController::convert_matPaintingObj_to_NSImage() {
  nsImage_PaintingObjLayer_Visualizer = m_PaintingLayerReuse.image(matPaintingObj);
}

void MainViewController::draw_matPaintingObj_to_NSImageView() {
  if (ImageView_PaintingObjLayer_Visualizer)
    ImageView_PaintingObjLayer_Visualizer->setImage(platform::Image(nsImage_PaintingObjLayer_Visualizer.get()));
}

void MainViewController::func_PaintingObj_Visualizer_1by1Display() {
  const QImage image = nsImage_PaintingObjLayer_Visualizer;
  showCanvasOneToOne(ScrollView_PaintingObjLayer_Visualizer, ClipView_PaintingObjLayer_Visualizer,
                     ImageView_PaintingObjLayer_Visualizer, image.width(), image.height(),
                     nCurrent_ClipViewW_Visualizer, nCurrent_ClipViewH_Visualizer);
}

void MainViewController::funcUpdate_PaintingObj_ClipViewPosWithDocumentViewSize() {
  placeClipViewForDocument(ScrollView_PaintingObjLayer_Visualizer, ClipView_PaintingObjLayer_Visualizer);
}

// A shape's release calls this just before the shape is committed; the layer needs nothing then.
void MainViewController::update_PaintingObjData() {}
