#pragma once
#include <QPointF>

#include "annotation/model/Point2D.h"
#include "annotation/model/ViewGeometry.h"

// What drawing asks of the views above it: the geometry of the shown picture, whether the PIP
// view is up, the clip view's settled size, and the upper bar's part of pointer handling. The
// main view answers, on the main thread (the geometry from any thread).
// A rectangle of the canvas document (origin bottom-left, y up).
struct DocumentRect {
  double x = 0, y = 0, width = 0, height = 0;
};

class DrawingHost {
 public:
  virtual ~DrawingHost() = default;
  virtual ViewGeometry annotationViewGeometry() const = 0;
  // The document point lies in the picture (minimum edges inside, maximum edges outside).
  virtual bool isDocumentPointInPicture(Point2D documentPoint) const = 0;
  // Where the displayed picture lies in the canvas document.
  virtual DocumentRect pictureRectInDocument() const = 0;
  virtual bool isVisualizerPIPShown() const = 0;
  virtual int clipViewWidth() const = 0;
  virtual int clipViewHeight() const = 0;
  // Shows the upper bar while the pointer is in its upper half (not over the camera-menu
  // button), keeps it in its lower half; returns whether the bar is (kept) shown.
  virtual bool update_View_USideForPointer(QPointF point_oc) = 0;
};
