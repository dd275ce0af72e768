#pragma once
// Owns: the mask and spotlight overlays (their layer, their box's moves and scales, the adjust
// controls' places), the PIP view's drag and the Move tool's pan of the canvas.
// Threads: main thread only.
#include <QPointF>
#include <optional>

#include "annotation/model/Point2D.h"

class DrawingController;
class DrawingHost;
class QScrollArea;
class QWidget;
namespace platform {
class ImageView;
}

struct OverlayViews {
  QWidget* Button_AdjCancel_Visualizer = nullptr;
  QWidget* Button_AdjTransparent_Visualizer = nullptr;
  QWidget* Button_AdjBlack_Visualizer = nullptr;
  platform::ImageView* ImageView_AdjScale_Visualizer = nullptr;
  platform::ImageView* ImageView_VisualizerPIP = nullptr;
  QWidget* ClipView_RenderPreview_Visualizer = nullptr;
  // The canvas views in the order they scroll.
  QScrollArea* ScrollView_PaintingObjLayer_Visualizer = nullptr;
  QScrollArea* ScrollView_DisappearInkLayer_Visualizer = nullptr;
  QScrollArea* ScrollView_AllObjsLayer_Visualizer = nullptr;
  QScrollArea* ScrollView_RenderPreview_Visualizer = nullptr;
};

class OverlayController {
 public:
  OverlayController(OverlayViews views, DrawingController& drawing, DrawingHost& host);
  OverlayController(const OverlayController&) = delete;
  OverlayController& operator=(const OverlayController&) = delete;

  // Redraw the shared layer for their tool (clear with the tool off) and place or hide the
  // adjust controls.
  void update_MaskDisplay();
  void update_HighlightDisplay();
  // The box of the tool, made centred in the clip view the first time its tool goes on.
  void prepareMaskObj();
  void prepareHighlightObj();

  // Gestures of the mouse handlers; p the untruncated view point, i truncated.
  void pipMouseDown(Point2D i);
  void pipMouseDragged(Point2D i);
  void pipMouseUp();
  void moveMouseDown(Point2D i);
  void moveMouseDragged(Point2D p, Point2D i);
  void moveMouseUp();
  void boxMouseDown(bool spotlight, Point2D p);
  void boxMouseDragged(bool spotlight, Point2D p);
  void boxMouseUp(bool spotlight, Point2D p);

 private:
  void hideControls();
  void scrollCanvasViewsToWaitingOrigin();

  const OverlayViews m_Views;
  DrawingController& m_Drawing;
  DrawingHost& m_Host;
  // Where the pan has taken the canvas views while their scroll waits to be shown.
  std::optional<Point2D> m_PanOriginWaiting;
};
