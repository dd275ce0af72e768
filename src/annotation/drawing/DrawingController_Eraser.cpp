// One event of an eraser stroke: transparent paint into the committed annotations, kept as a
// sample in the list so that every later redraw replays it in its place.
#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/model/PaintObjFactory.h"
#include "state/GlobalVar.h"

void DrawingController::draw_Eraser_Painting_andSaveObj(QPointF point, bool mouseDown, bool mouseDragged,
                                                         bool mouseUp) {
  AnnotationState& a = annotation;
  MyPaintObjRef sample = makeEraserSample(annotationViewGeometry(), GlobalVar::sharedInstance().nLSideSelected_Eraser,
                                          PenEvent::MouseDown, {point.x(), point.y()});
  sample->isMouseDown_Pen = mouseDown;
  sample->isMouseDragged_Pen = mouseDragged;
  sample->isMouseUp_Pen = mouseUp;

  // The erasure works on what the layer holds now; it is not drawn anew.
  cv::Mat layer = matAllPaintObjsLayer.get();
  m_CommittedLayerRedraw.erase(layer, *sample, a.locationPos_Visualizer_backup);
  convert_matAllPaintObjsLayer_toNSImage();
  draw_matAllPaintObjsLayer_toNSImageView();
  a.arrayPaintObjs.push_back(std::move(sample));
}
