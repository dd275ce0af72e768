#pragma once
#include <vector>

#include <opencv2/core.hpp>

#include "annotation/layers/LayerRegion.h"
#include "annotation/layers/ShownLayerImage.h"
#include "annotation/layers/VisibleTiles.h"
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
// nothing. Returns the pixels the drawing can have reached.
LayerRegion drawCommittedObj(cv::Mat& layer, const MyPaintObj& obj, CatmullRomSpline& spline,
                             int segments, Point2D& previousPoint);

// The committed-annotations layer, drawn and shown at the cost of what changes on it.
//
// The full redraw draws nothing twice. It remembers which objects the layer holds: when the layer
// is still the buffer it drew last, at the canvas size, and the list only grew since, just the
// new objects are drawn on top; otherwise the buffer is cleared (kept when its size still fits)
// or a new one made, and every object drawn. The pixels are those of a redraw from scratch either
// way. The live eraser paints into the layer as it stands.
//
// Whatever it draws, it knows where: so a kept buffer is cleared only where something was ever
// drawn, its displayable image is brought up to date only where the layer changed, and whether
// anything of it shows is known from the tiles that changed alone (VisibleTiles), also after an
// erasure. Nobody else writes the layer's pixels; a buffer it did not make (one the view-change
// rebuild published, until the list is redrawn onto a buffer of its own) is looked at whole once.
//
// Objects still in the list are taken as unchanged. Whoever changes a drawn object in place (the
// re-mapping after a view change, the selected shape put back) calls layerChangedElsewhere.
class CommittedLayerRedraw {
 public:
  // Brings `layer` to the drawing of `objs` on a canvas of canvasSize (width x height); the
  // layer may come back as a new buffer. previousPoint ends as a full redraw leaves it.
  void redraw(cv::Mat& layer, cv::Size canvasSize, const AnnotationState::PaintObjList& objs,
              CatmullRomSpline& spline, int segments, Point2D& previousPoint);
  // An empty transparent layer of the canvas size; the same buffer when it fits.
  void clear(cv::Mat& layer, cv::Size canvasSize);
  // One live eraser event (paintEraserSample) on the layer as it stands. Its disc leaves a
  // slightly different edge than the replay, so the next redraw draws every object again.
  void erase(cv::Mat& layer, const MyPaintObj& sample, Point2D& previousPoint);
  // The layer no longer holds the drawing of the list: the next redraw draws every object again.
  void layerChangedElsewhere();
  // The displayable image of `layer` (the pixels of layerImage), what changed since the image
  // handed out before and whether it shows anything.
  LayerImageStep image(const cv::Mat& layer);

 private:
  bool holds(const cv::Mat& layer, cv::Size size) const;
  // Takes `layer` into account: blank (all zero), or holding anything.
  void track(const cv::Mat& layer, bool blank);
  void freshLayer(cv::Mat& layer, cv::Size canvasSize);
  void drewWithin(const cv::Mat& layer, const LayerRegion& area);

  // The buffer accounted for. Holding it keeps its address from being reused by another image,
  // so an equal data pointer means the very same layer.
  cv::Mat drawn_;
  bool holdsList_ = false;  // the layer is exactly the drawing of drawnObjs_
  AnnotationState::PaintObjList drawnObjs_;
  Point2D previousPointAfter_;
  LayerRegion written_;  // every byte of the layer outside it is 0
  LayerRegion changedSinceImage_;
  VisibleTiles visible_;
  ShownLayerImage shown_;
};
