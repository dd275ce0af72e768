#pragma once
#include <vector>

#include <opencv2/core.hpp>

#include "annotation/model/AnnotationState.h"
#include "annotation/model/MyPaintObj.h"
#include "annotation/model/Point2D.h"
#include "annotation/raster/CatmullRomSpline.h"

// Drawing the committed annotations into the all-objects layer, in list order, so that a later
// object lies over an earlier one and an eraser sample cuts only what lies before it.

// A smooth (113) or highlighter (114) stroke through its spline: the smooth pen in its colour's
// alpha, the highlighter always at alpha 102. A stroke without points draws nothing.
void drawPenStroke(cv::Mat& layer, const MyPaintObj& stroke, CatmullRomSpline& spline,
                   int segments);
// The same stroke drawn as the given pen kind, whatever its own.
void drawPenStrokeAs(cv::Mat& layer, const MyPaintObj& stroke, long penKind,
                     CatmullRomSpline& spline, int segments);

// One committed object by its kind: shapes from their geometry, strokes through the spline,
// eraser samples replayed (EraserPainting.h) from and onto previousPoint. Other kinds draw
// nothing.
void drawCommittedObj(cv::Mat& layer, const MyPaintObj& obj, CatmullRomSpline& spline,
                      int segments, Point2D& previousPoint);

// The full redraw, without drawing anything twice. It remembers which objects the layer holds:
// when the layer is still the buffer it drew last, at the canvas size, and the list only grew
// since, just the new objects are drawn on top; otherwise the buffer is cleared (kept when its
// size still fits) or a new one made, and every object drawn. The pixels are those of a redraw
// from scratch either way.
//
// Objects still in the list are taken as unchanged. Whoever changes the layer or a drawn object
// in place without replacing the layer (the live eraser, the re-mapping after a view change)
// calls layerChangedElsewhere.
class CommittedLayerRedraw {
 public:
  // Brings `layer` to the drawing of `objs` on a canvas of canvasSize (width x height); the
  // layer may come back as a new buffer. previousPoint ends as a full redraw leaves it.
  void redraw(cv::Mat& layer, cv::Size canvasSize, const AnnotationState::PaintObjList& objs,
              CatmullRomSpline& spline, int segments, Point2D& previousPoint);
  // An empty transparent layer of the canvas size; the same buffer when it fits.
  void clear(cv::Mat& layer, cv::Size canvasSize);
  void layerChangedElsewhere();

 private:
  bool holds(const cv::Mat& layer, cv::Size canvasSize) const;
  void freshLayer(cv::Mat& layer, cv::Size canvasSize);

  // The buffer last drawn. Holding it keeps its address from being reused by another image,
  // so an equal data pointer means the very same layer.
  cv::Mat drawn_;
  AnnotationState::PaintObjList drawnObjs_;
  Point2D previousPointAfter_;
};
