/*
 * Redraws a list of annotation objects onto a layer of the snapshot's size. Each object is mapped
 * from the canvas in which it was stored, by its own clip and picture size, and then drawn as a
 * shape, a spline stroke or an eraser step. List order matters: the eraser clears what was drawn
 * before it, and each eraser step continues from the point the previous one left.
 */
#include "annotation/snapshot/SnapshotAnnotations.h"

#include <algorithm>

#include "annotation/model/ObjType.h"
#include "annotation/model/PaintColor.h"
#include "annotation/raster/CatmullRomSpline.h"
#include "annotation/raster/RasterPrimitives.h"
#include "annotation/raster/ShapeDrawing.h"
#include "annotation/raster/SplineStroke.h"

namespace {

constexpr double kSnapshotHighlighterAlpha = 102;

// Canvas pixels to frame pixels for one object: the canvas margin (half the clip view) comes
// off, then the picture's scale to the frame. Single precision, truncated, as the live drawing.
struct FrameMapping {
  float s = 0;
  int ox = 0;
  int oy = 0;

  // With margin 100 and scale 1.5, a canvas x of 301 becomes 301.5 and lands on pixel 301.
  cv::Point map(float x, float y) const {
    return {static_cast<int>((x - static_cast<float>(ox)) * s), static_cast<int>((y - static_cast<float>(oy)) * s)};
  }
  // Pen points are whole pixels: the margin comes off in integers first.
  cv::Point mapPixel(int x, int y) const {
    return {static_cast<int>(static_cast<float>(x - ox) * s), static_cast<int>(static_cast<float>(y - oy) * s)};
  }
};

void drawShape(cv::Mat& layer, const MyPaintObj& obj, const FrameMapping& m, const cv::Scalar& color, int t) {
  // For box kinds, vertices 1 and 3 are opposite corners, so these two are enough for a rectangle
  // and the fourth vertex is not mapped.
  const cv::Point a1 = m.map(obj.fApex1x_cv, obj.fApex1y_cv);
  const cv::Point a2 = m.map(obj.fApex2x_cv, obj.fApex2y_cv);
  const cv::Point a3 = m.map(obj.fApex3x_cv, obj.fApex3y_cv);
  const cv::Point centre = m.map(obj.fCX_cv, obj.fCY_cv);
  // Half extents are lengths, so they are scaled without taking the margin off: 30 at scale 1.5
  // gives 45.
  const cv::Size semiAxes(static_cast<int>(obj.fAL * m.s), static_cast<int>(obj.fAS * m.s));
  switch (obj.nObjType) {
    case ObjType_SquareLine: drawRectAA(layer, a1, a3, color, t); break;
    // A thickness of -1 asks for a filled figure; the scaled thickness plays no part for the
    // filled kinds.
    case ObjType_Square: drawRectAA(layer, a1, a3, color, -1); break;
    case ObjType_RoundLine: drawEllipseAA(layer, centre, semiAxes, color, t); break;
    case ObjType_Round: drawEllipseAA(layer, centre, semiAxes, color, -1); break;
    case ObjType_TriangleLine: drawContourAA(layer, {{a1, a2, a3}}, color, t); break;
    case ObjType_Triangle: drawContourAA(layer, {{a1, a2, a3}}, color, -1); break;
    case ObjType_Line: drawLineAA(layer, a1, a2, color, t); break;
    case ObjType_DottedLine: drawDashedLine(layer, a1, a2, color, t, kShapeDashParameter); break;
    case ObjType_SingleArrow: drawArrow(layer, a1, a2, kShapeArrowHeadDegrees, color, t); break;
    case ObjType_DoubleArrow: drawDoubleArrow(layer, a1, a2, kShapeArrowHeadDegrees, color, t); break;
    default: break;
  }
}

struct FloatPoint {
  float x = 0;
  float y = 0;
};

// One eraser stroke is spread over several objects: a press, any number of drags and a release.
// `previous` carries the end point from one to the next, and exactly one of the three flags must
// be set, otherwise the object draws nothing and leaves `previous` unchanged.
void replayEraser(cv::Mat& layer, const MyPaintObj& obj, const FrameMapping& m, FloatPoint& previous) {
  const cv::Scalar clear(0, 0, 0, 0);
  // nEraserValue can be 0 after re-mapping to a much smaller picture; the lower limit of 1 still
  // gives a visible width.
  const int e = snapshotScaledThickness(m.s, obj.nEraserValue);
  const FloatPoint c{(obj.fEraserCX_cv - static_cast<float>(m.ox)) * m.s, (obj.fEraserCY_cv - static_cast<float>(m.oy)) * m.s};
  const auto truncated = [](FloatPoint p) { return cv::Point(static_cast<int>(p.x), static_cast<int>(p.y)); };
  const bool down = obj.isMouseDown_Pen, dragged = obj.isMouseDragged_Pen, up = obj.isMouseUp_Pen;
  if (down && !dragged && !up) {
    drawDotAA(layer, truncated(c), clear, e);
    previous = c;
  } else if (dragged && !down && !up) {
    // Starts on the very pixel where the previous step ended, because the same stored point is
    // truncated the same way, so the steps join without a gap.
    drawLineAA(layer, truncated(previous), truncated(c), clear, e);
    previous = c;
  } else if (up && !down && !dragged) {
    drawLineAA(layer, truncated(previous), truncated(c), clear, e);
    // The stroke is over. The next press sets the point again before any line is drawn from it.
    previous = {};
  }
}

}  // namespace

cv::Size snapshotAnnotationLayerSize(int frameW, int frameH, bool isSupportSWRotate, long rotateIndex) {
  // A quarter turn swaps the sides: a 1920 x 1080 frame gets a 1080 x 1920 layer. Other
  // orientations keep the frame's size.
  if (isSupportSWRotate && (rotateIndex == 1 || rotateIndex == 3)) return {frameH, frameW};
  return {frameW, frameH};
}

float snapshotAnnotationScale(int layerW, int layerH, int streamW, int streamH) {
  // Avoids a division by zero; the drawing loop takes 0 as the sign to skip the object.
  if (streamW <= 0 || streamH <= 0) return 0;
  // The smaller ratio keeps the whole picture inside the layer: 1920 x 1080 over 960 x 600 gives 2
  // and 1.8, so 1.8 is used for both axes.
  return std::min(static_cast<float>(layerW) / static_cast<float>(streamW),
                  static_cast<float>(layerH) / static_cast<float>(streamH));
}

int snapshotScaledThickness(float scale, long thickness) {
  // Thin lines must survive a reduction: thickness 2 at scale 0.4 is 0.8, truncated to 0 and
  // raised to 1.
  return std::max(1, static_cast<int>(scale * static_cast<float>(thickness)));
}

void draw_SnapshotAnnotations_fromAllObjs(cv::Mat& matSnapshotAnnotations, const std::vector<MyPaintObj>& objs,
                                          int nSpline_int) {
  if (objs.empty() || matSnapshotAnnotations.empty()) return;
  cv::Mat& layer = matSnapshotAnnotations;
  // One spline serves all strokes, since drawStrokeThroughSpline resets it before adding points.
  CatmullRomSpline spline;
  // Lives outside the loop because an eraser stroke spans several objects.
  FloatPoint previousEraserPoint;
  for (const MyPaintObj& obj : objs) {
    FrameMapping m;
    // Worked out per object, as objects in one list may carry different picture sizes.
    m.s = snapshotAnnotationScale(layer.cols, layer.rows, obj.nStreamW, obj.nStreamH);
    // An object without a picture size has nowhere to go on the frame.
    if (m.s <= 0) continue;
    m.ox = obj.nClipViewW / 2;
    m.oy = obj.nClipViewH / 2;
    const int t = snapshotScaledThickness(m.s, obj.nThickness);
    cv::Scalar color = layerChannels(obj.paintColor);
    if (isShapeKind(obj.nObjType)) {
      drawShape(layer, obj, m, color, t);
    } else if (obj.nObjType == ObjType_SmoothPen || obj.nObjType == ObjType_HighlighterPen) {
      // Replaces the alpha in this local colour only; the stored object keeps its own.
      if (obj.nObjType == ObjType_HighlighterPen) color[3] = kSnapshotHighlighterAlpha;
      std::vector<cv::Point> points;
      points.reserve(obj.arrayPen.size());
      for (const MyPenPos_4CV& p : obj.arrayPen) points.push_back(m.mapPixel(p.x, p.y));
      drawStrokeThroughSpline(layer, spline, points, nSpline_int, color, t, StrokeLineType::AntiAliased);
    } else if (obj.nObjType == ObjType_Eraser) {
      replayEraser(layer, obj, m, previousEraserPoint);
    }
  }
}
