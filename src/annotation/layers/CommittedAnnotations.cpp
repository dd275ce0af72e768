#include "annotation/layers/CommittedAnnotations.h"

#include <algorithm>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/model/ObjType.h"
#include "annotation/raster/EraserPainting.h"
#include "annotation/raster/ShapeDrawing.h"
#include "annotation/raster/SplineStroke.h"

namespace {

constexpr double kHighlighterAlpha = 102;

std::vector<cv::Point> strokePoints(const MyPaintObj& stroke) {
  std::vector<cv::Point> points;
  points.reserve(stroke.arrayPen.size());
  for (const MyPenPos_4CV& p : stroke.arrayPen) points.emplace_back(p.x, p.y);
  return points;
}

}  // namespace

void drawPenStroke(cv::Mat& layer, const MyPaintObj& stroke, CatmullRomSpline& spline,
                   int segments) {
  drawPenStrokeAs(layer, stroke, stroke.nObjType, spline, segments);
}

void drawPenStrokeAs(cv::Mat& layer, const MyPaintObj& stroke, long penKind,
                     CatmullRomSpline& spline, int segments) {
  cv::Scalar color = layerChannels(stroke.paintColor);
  if (penKind == ObjType_HighlighterPen) color[3] = kHighlighterAlpha;
  drawStrokeThroughSpline(layer, spline, strokePoints(stroke), segments, color, stroke.nThickness,
                          StrokeLineType::AntiAliased);
}

void drawCommittedObj(cv::Mat& layer, const MyPaintObj& obj, CatmullRomSpline& spline,
                      int segments, Point2D& previousPoint) {
  if (obj.nObjType >= ObjType_SquareLine && obj.nObjType <= ObjType_DoubleArrow)
    drawShapeObj(layer, obj);
  else if (obj.nObjType == ObjType_SmoothPen || obj.nObjType == ObjType_HighlighterPen)
    drawPenStroke(layer, obj, spline, segments);
  else if (obj.nObjType == ObjType_Eraser)
    replayEraserSample(layer, obj, previousPoint);
}

bool CommittedLayerRedraw::holds(const cv::Mat& layer, cv::Size canvasSize) const {
  return !drawn_.empty() && layer.data == drawn_.data && layer.size() == canvasSize &&
         layer.type() == CV_8UC4;
}

void CommittedLayerRedraw::freshLayer(cv::Mat& layer, cv::Size canvasSize) {
  if (holds(layer, canvasSize))
    layer.setTo(cv::Scalar::all(0));
  else
    layer = makeCanvasLayer(canvasSize.width, canvasSize.height);
  drawn_ = layer.empty() ? cv::Mat() : layer;
  drawnObjs_.clear();
}

void CommittedLayerRedraw::redraw(cv::Mat& layer, cv::Size canvasSize,
                                  const AnnotationState::PaintObjList& objs,
                                  CatmullRomSpline& spline, int segments,
                                  Point2D& previousPoint) {
  const bool pureAppend =
      holds(layer, canvasSize) && objs.size() >= drawnObjs_.size() &&
      std::equal(drawnObjs_.begin(), drawnObjs_.end(), objs.begin());
  if (pureAppend) {
    previousPoint = previousPointAfter_;
  } else {
    freshLayer(layer, canvasSize);
  }
  for (std::size_t i = drawnObjs_.size(); i < objs.size(); ++i)
    drawCommittedObj(layer, *objs[i], spline, segments, previousPoint);
  if (!drawn_.empty()) drawnObjs_ = objs;
  previousPointAfter_ = previousPoint;
}

void CommittedLayerRedraw::clear(cv::Mat& layer, cv::Size canvasSize) {
  freshLayer(layer, canvasSize);
}

void CommittedLayerRedraw::layerChangedElsewhere() {
  drawn_ = cv::Mat();
  drawnObjs_.clear();
}
