// What the annotation code reads of the main view: the canvas and picture of the last rendered
// frame, the preview's scroll position, the renderer's orientation, the colour well, and the
// cursor it sets.
#include <QCursor>

#include "annotation/LayerScroll.h"
#include "app/GlobalVar.h"
#include "app/MainViewController.h"
#include "platform/ui/ColorWell.h"

ViewGeometry MainViewController::annotationViewGeometry() const {
  const CanvasGeometry canvas = ciImageV_RenderPreviewCombineBlack;
  const ClipOrigin origin = clipViewBoundsOrigin(ScrollView_RenderPreview_Visualizer);
  ViewGeometry view;
  view.clipViewW = nCurrent_ClipViewW_Visualizer;
  view.clipViewH = nCurrent_ClipViewH_Visualizer;
  view.streamW = canvas.picture.width;
  view.streamH = canvas.picture.height;
  view.canvasW = canvas.width;
  view.canvasH = canvas.height;
  view.scrollOrigin = {origin.x, origin.y};
  // The turn applied to the picture: none when the camera turns its own picture. Objects record
  // it so that re-mapping them un-turns exactly what was turned.
  view.indexOfRotate =
      isSupportSWRotate_Visualizer ? GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer_backup.load() : 0;
  return view;
}

bool MainViewController::isDocumentPointInPicture(Point2D d) const {
  const CanvasRect picture = rectRenderStream_Visualizer;
  return picture.contains(d.x, d.y);
}

PaintColor MainViewController::wellPaintColor() const {
  // The components as the well gives them, with no colour-space conversion.
  const QColor color = ColorWell_ColorOption->color().toRgb();
  return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

void MainViewController::setPointerCursor(PointerCursor cursor) {
  switch (cursor) {
    case PointerCursor::Unchanged: return;
    case PointerCursor::Arrow: setCursor(Qt::ArrowCursor); return;
    case PointerCursor::OpenHand: setCursor(Qt::OpenHandCursor); return;
    case PointerCursor::ClosedHand: setCursor(Qt::ClosedHandCursor); return;
    case PointerCursor::Crosshair: setCursor(Qt::CrossCursor); return;
  }
}
