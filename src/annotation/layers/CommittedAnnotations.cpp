/*
 * Draws committed objects into one canvas layer and keeps a record of what that buffer holds, so
 * that later calls touch only what differs. Redraw, clear and erase change the pixels and note the
 * reached area in written_, changedSinceImage_ and visible_; image then hands the collected
 * changes to shown_ and starts collecting anew. The record counts only while holds confirms that
 * the caller's layer is still the tracked buffer. Otherwise the layer is replaced, or taken in by
 * track as unknown content.
 */
#include "annotation/layers/CommittedAnnotations.h"

#include <algorithm>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/PaintingLayerReuse.h"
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

// penKind decides only the alpha; points, colour and thickness still come from the stroke.
void drawPenStrokeAs(cv::Mat& layer, const MyPaintObj& stroke, long penKind,
                     CatmullRomSpline& spline, int segments) {
  cv::Scalar color = layerChannels(stroke.paintColor);
  if (penKind == ObjType_HighlighterPen) color[3] = kHighlighterAlpha;
  drawStrokeThroughSpline(layer, spline, strokePoints(stroke), segments, color, stroke.nThickness,
                          StrokeLineType::AntiAliased);
}

LayerRegion drawCommittedObj(cv::Mat& layer, const MyPaintObj& obj, CatmullRomSpline& spline,
                             int segments, Point2D& previousPoint) {
  // Every kind number from ObjType_SquareLine to ObjType_DoubleArrow, both included, is drawn as a
  // shape, so a new kind numbered inside that range ends up here too.
  if (obj.nObjType >= ObjType_SquareLine && obj.nObjType <= ObjType_DoubleArrow) {
    drawShapeObj(layer, obj);
    return shapeDrawingArea(obj);
  }
  if (obj.nObjType == ObjType_SmoothPen || obj.nObjType == ObjType_HighlighterPen) {
    drawPenStroke(layer, obj, spline, segments);
    // The spline holds the stroke's points as the drawing left them.
    return obj.arrayPen.empty() ? LayerRegion() : splineStrokeArea(spline, segments, obj.nThickness);
  }
  if (obj.nObjType == ObjType_Eraser) return replayEraserSample(layer, obj, previousPoint);
  return {};
}

bool CommittedLayerRedraw::holds(const cv::Mat& layer, cv::Size size) const {
  return !drawn_.empty() && layer.data == drawn_.data && layer.size() == size && layer.type() == CV_8UC4;
}

// Restarts all records for this buffer. When it is not blank, holdsList_ becomes false and
// written_ covers everything, so the next redraw at the same size clears the whole buffer before
// drawing.
void CommittedLayerRedraw::track(const cv::Mat& layer, bool blank) {
  drawn_ = layer;
  holdsList_ = blank;  // a blank layer holds the drawing of an empty list
  drawnObjs_.clear();
  written_.clear();
  changedSinceImage_.clear();
  visible_.reset(layer.size());
  if (blank) {
    shown_.adoptBlankLayer(layer);
    return;
  }
  // Nothing is known of what it holds: it is looked at whole, once.
  const cv::Rect whole(cv::Point(0, 0), layer.size());
  written_.add(whole);
  changedSinceImage_.add(whole);
  visible_.update(layer, whole);
}

void CommittedLayerRedraw::freshLayer(cv::Mat& layer, cv::Size canvasSize) {
  if (holds(layer, canvasSize)) {
    for (const cv::Rect& area : written_.rects(canvasSize)) layer(area).setTo(cv::Scalar::all(0));
    // Copied before written_ is emptied: the pixels just zeroed must also be refreshed in the
    // shown image, or erased drawings would stay visible there.
    changedSinceImage_.add(written_);
    written_.clear();
    visible_.reset(canvasSize);
    holdsList_ = true;
    drawnObjs_.clear();
    return;
  }
  layer = makeCanvasLayer(canvasSize.width, canvasSize.height);
  if (layer.empty() || layer.type() != CV_8UC4) {
    // Without a usable buffer drawn_ is released, which makes holds fail for any layer until track
    // accepts one.
    drawn_ = cv::Mat();
    holdsList_ = false;
    drawnObjs_.clear();
    return;
  }
  track(layer, true);
}

void CommittedLayerRedraw::drewWithin(const cv::Mat& layer, const LayerRegion& area) {
  if (!holds(layer, layer.size())) return;
  written_.add(area);
  changedSinceImage_.add(area);
  visible_.update(layer, area);
}

void CommittedLayerRedraw::redraw(cv::Mat& layer, cv::Size canvasSize,
                                  const AnnotationState::PaintObjList& objs,
                                  CatmullRomSpline& spline, int segments,
                                  Point2D& previousPoint) {
  // With A, B drawn and A, B, C asked for, only C is drawn; if B was removed or replaced,
  // everything is drawn anew. The size test must come before std::equal, which reads as many
  // elements of objs as drawnObjs_ has.
  const bool pureAppend =
      holds(layer, canvasSize) && holdsList_ && objs.size() >= drawnObjs_.size() &&
      std::equal(drawnObjs_.begin(), drawnObjs_.end(), objs.begin());
  if (pureAppend) {
    // Eraser samples among the new objects continue from where the last redraw ended, whatever
    // point the caller passes in.
    previousPoint = previousPointAfter_;
  } else {
    freshLayer(layer, canvasSize);
  }
  LayerRegion drawn;
  // Starts at 0 after freshLayer, which empties drawnObjs_ on every path, and at the first new
  // object when appending.
  for (std::size_t i = drawnObjs_.size(); i < objs.size(); ++i)
    drawn.add(drawCommittedObj(layer, *objs[i], spline, segments, previousPoint));
  drewWithin(layer, drawn);
  if (!drawn_.empty()) drawnObjs_ = objs;
  previousPointAfter_ = previousPoint;
}

void CommittedLayerRedraw::clear(cv::Mat& layer, cv::Size canvasSize) {
  freshLayer(layer, canvasSize);
}

void CommittedLayerRedraw::erase(cv::Mat& layer, const MyPaintObj& sample, Point2D& previousPoint) {
  // A usable layer that is not the tracked buffer is taken in before painting, so that the erased
  // area is recorded against the right buffer.
  if (!layer.empty() && layer.type() == CV_8UC4 && !holds(layer, layer.size())) track(layer, false);
  const LayerRegion area = paintEraserSample(layer, sample, previousPoint);
  if (holds(layer, layer.size())) {
    // Transparent paint mixed into zero bytes leaves them zero: nothing is written beyond what was.
    changedSinceImage_.add(area);
    visible_.update(layer, area);
  }
  // Makes the next redraw go through freshLayer even when the list only grew.
  holdsList_ = false;
}

void CommittedLayerRedraw::layerChangedElsewhere() {
  holdsList_ = false;
  drawnObjs_.clear();
}

LayerImageStep CommittedLayerRedraw::image(const cv::Mat& layer) {
  const bool drawable = !layer.empty() && layer.type() == CV_8UC4;
  if (drawable && !holds(layer, layer.size())) track(layer, false);
  // An unusable layer counts as showing nothing. The collected changes are cleared only after this
  // call has read them.
  LayerImageStep step = shown_.update(layer, changedSinceImage_, !drawable || visible_.none());
  changedSinceImage_.clear();
  return step;
}
