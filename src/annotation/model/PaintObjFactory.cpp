/*
 * Builds the objects that the annotation tools draw, each as a fresh shared MyPaintObj with its
 * starting fields set. The functions that take a ViewGeometry first stamp the view's sizes on the
 * object, and those for shapes, strokes, ink and eraser samples stamp its orientation too; then
 * they add what their kind needs. The mask or spotlight box takes just the clip view's size.
 * Nothing is kept between calls, so the order of calls does not matter.
 */
#include "annotation/model/PaintObjFactory.h"

#include "annotation/model/ObjType.h"

namespace {

// Sizes every drawn object carries so that it can be re-mapped into a later view.
void stampSizes(MyPaintObj& obj, const ViewGeometry& view) {
  // The clip view's sizes are already whole numbers; the stream and canvas sizes are doubles and
  // lose their fraction here, so a stream width of 1279.6 is kept as 1279.
  obj.nClipViewW = view.clipViewW;
  obj.nClipViewH = view.clipViewH;
  obj.nStreamW = static_cast<int>(view.streamW);
  obj.nStreamH = static_cast<int>(view.streamH);
  obj.nStreamW_withBlack = static_cast<int>(view.canvasW);
  obj.nStreamH_withBlack = static_cast<int>(view.canvasH);
}

void stamp(MyPaintObj& obj, const ViewGeometry& view) {
  stampSizes(obj, view);
  obj.indexOfRotate = view.indexOfRotate;
}

// Sets the three flags together from one event, so exactly one of them is true for any PenEvent
// value.
void setEventFlag(MyPaintObj& obj, PenEvent event) {
  obj.isMouseDown_Pen = event == PenEvent::MouseDown;
  obj.isMouseDragged_Pen = event == PenEvent::MouseDragged;
  obj.isMouseUp_Pen = event == PenEvent::MouseUp;
}

// initOverlayBox starts from the same half size through its own constant, so a change here alone
// makes the two kinds of new box differ.
constexpr float kOverlayHalfSize = 150;
constexpr float kInkStartAlpha = 153;  // 0.6 of full scale

}  // namespace

MyPaintObjRef makeShapeObj(const ViewGeometry& view, long shapeCode, long lineThickness,
                           const PaintColor& wellColor, Point2D pressPoint,
                           bool pressInsidePicture) {
  auto obj = std::make_shared<MyPaintObj>();
  stamp(*obj, view);
  obj->nObjType = shapeCode;
  obj->nThickness = static_cast<int>(lineThickness);
  obj->paintColor = wellColor;
  obj->isPainted = false;
  obj->point_MouseDown = pressPoint;
  obj->isPointMouseDown_Valid = pressInsidePicture;
  // No release has happened yet, so the end point starts as not valid, whatever the press was.
  obj->isPointMouseUp_Valid = false;
  return obj;
}

MyPaintObjRef makePenObj(const ViewGeometry& view, long penCode, long lineThickness,
                         const PaintColor& wellColor, MyPenPos_4CV pressPixel) {
  auto obj = std::make_shared<MyPaintObj>();
  stamp(*obj, view);
  obj->nObjType = penCode;
  obj->nThickness = static_cast<int>(lineThickness);
  obj->paintColor = wellColor;
  // The stroke starts with the press as its one point, so its point list is never empty after
  // creation.
  obj->arrayPen = {pressPixel};
  return obj;
}

// makeDisappearInkSample divides by this result, so no case may return 0.
int disappearInkFadeTicks(long durationIndex) {
  switch (durationIndex) {
    case 1: return 25;
    case 2: return 50;
    case 3: return 100;
    default: return 15;
  }
}

MyPaintObjRef makeDisappearInkSample(const ViewGeometry& view, long lineThickness,
                                     const PaintColor& wellColor, PenEvent event, Point2D viewPoint,
                                     float canvasX, float canvasY, long durationIndex) {
  auto obj = std::make_shared<MyPaintObj>();
  stamp(*obj, view);
  obj->nObjType = ObjType_DisappearInk;
  obj->nThickness = static_cast<int>(lineThickness);
  // A single-precision 0.6, so that alpha x 255 comes out as the 153 the fading starts from.
  obj->paintColor = PaintColor{wellColor.red, wellColor.green, wellColor.blue, 0.6f};
  setEventFlag(*obj, event);
  obj->point_DisappearInk = viewPoint;
  obj->fDisappearInkX_cv = canvasX;
  obj->fDisappearInkY_cv = canvasY;
  obj->fAlphaChannel = kInkStartAlpha;
  // The alpha lost per tick, on the 0-255 scale: choice 0 gives 153 / 15 = 10.2, choice 3 gives
  // 153 / 100 = 1.53.
  obj->fAlphaInterval = kInkStartAlpha / static_cast<float>(disappearInkFadeTicks(durationIndex));
  return obj;
}

MyPaintObjRef makeEraserSample(const ViewGeometry& view, long eraserSize, PenEvent event,
                               Point2D viewPoint) {
  auto obj = std::make_shared<MyPaintObj>();
  stamp(*obj, view);
  obj->nObjType = ObjType_Eraser;
  obj->point_MouseDown = viewPoint;
  obj->nThickness = static_cast<int>(eraserSize);
  obj->nEraserValue = eraserSize;
  obj->paintColor = PaintColor{0, 0, 0, 0};
  obj->fEraserCX_cv = static_cast<float>(view.scrollOrigin.x + viewPoint.x);
  // Adding the scroll origin turns the view point into a canvas point with y up, and subtracting
  // from the canvas height turns y down. With a canvas 1000 high, an origin y of 200 and a pointer
  // y of 50, the centre is at 750.
  obj->fEraserCY_cv = static_cast<float>(view.canvasH - (view.scrollOrigin.y + viewPoint.y));
  // The division is done on whole numbers before the cast, so a size of 25 gives half sizes of 12,
  // not 12.5.
  obj->fEraserAL_cv = static_cast<float>(eraserSize / 2);
  obj->fEraserAS_cv = static_cast<float>(eraserSize / 2);
  setEventFlag(*obj, event);
  return obj;
}

MyPaintObjRef makeSelectRange(const ViewGeometry& view, Point2D pressPoint,
                              bool pressInsidePicture) {
  auto obj = std::make_shared<MyPaintObj>();
  stampSizes(*obj, view);  // the band is never re-mapped, so it keeps no orientation
  obj->point_MouseDown = pressPoint;
  // Both corners start at the press, so a band that is never dragged has no extent.
  obj->point_MouseUp = pressPoint;
  obj->isPointMouseDown_Valid = pressInsidePicture;
  obj->isPointMouseUp_Valid = false;
  return obj;
}

MyPaintObjRef makeOverlayBox(long code, int clipViewW, int clipViewH) {
  auto obj = std::make_shared<MyPaintObj>();
  obj->nObjType = code;
  obj->nClipViewW = clipViewW;
  obj->nClipViewH = clipViewH;
  // For a clip view of 800 x 600 the centre is (400, 300), and the edges run from 250 to 550 in x
  // and from 150 to 450 in y.
  obj->fMH_CX_oc = static_cast<float>(clipViewW * 0.5);
  obj->fMH_CY_oc = static_cast<float>(clipViewH * 0.5);
  obj->fMH_AL = kOverlayHalfSize;
  obj->fMH_AS = kOverlayHalfSize;
  obj->fMH_minX_oc = obj->fMH_CX_oc - obj->fMH_AL;
  obj->fMH_minY_oc = obj->fMH_CY_oc - obj->fMH_AS;
  obj->fMH_maxX_oc = obj->fMH_CX_oc + obj->fMH_AL;
  obj->fMH_maxY_oc = obj->fMH_CY_oc + obj->fMH_AS;
  // The overlay layer has the clip view's size with y down.
  obj->fMH_CX_cv = obj->fMH_CX_oc;
  obj->fMH_CY_cv = static_cast<float>(clipViewH) - obj->fMH_CY_oc;
  obj->fMH_minX_cv = obj->fMH_CX_cv - obj->fMH_AL;
  obj->fMH_minY_cv = obj->fMH_CY_cv - obj->fMH_AS;
  obj->fMH_maxX_cv = obj->fMH_CX_cv + obj->fMH_AL;
  obj->fMH_maxY_cv = obj->fMH_CY_cv + obj->fMH_AS;
  return obj;
}
