/*
 * Turns mouse gestures and tool changes into the mask and spotlight overlays, the PIP view's
 * position and the canvas pan. A press sets a flag in the shared AnnotationState, drags act only
 * while their flag is set, and the release clears it. Drags update the box or the pan origin at
 * once but pass the costly part, redrawing or scrolling, to m_LatestDragStep. The gestures share
 * locationPos_Visualizer_backup as their previous point. The two display updates draw into the
 * same layer and use the same adjust controls.
 */
#include "annotation/overlays/OverlayController.h"

#include <QWidget>
#include <utility>

#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/layers/LayerScroll.h"
#include "annotation/overlays/OverlayBox.h"
#include "annotation/overlays/OverlayControlLayout.h"
#include "annotation/overlays/OverlayLayer.h"
#include "annotation/overlays/ViewDragging.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"

using platform::frameOf;
using platform::setFrame;

// The views are copied as pointers, while drawing and host are kept by reference and must outlive
// this object.
OverlayController::OverlayController(OverlayViews views, DrawingController& drawing, DrawingHost& host)
    : m_Views(views), m_Drawing(drawing), m_Host(host) {}

void OverlayController::hideControls() {
  m_Views.Button_AdjCancel_Visualizer->hide();
  m_Views.Button_AdjTransparent_Visualizer->hide();
  m_Views.Button_AdjBlack_Visualizer->hide();
  m_Views.ImageView_AdjScale_Visualizer->hide();
}

namespace {

// Raising comes after placing and showing, so that the controls lie above their sibling widgets
// and can be pressed.
void layOut(const OverlayViews& v, const MyPaintObj& box, long code) {
  const OverlayControlLayout l = overlayControlLayout(box, code);
  setFrame(v.Button_AdjCancel_Visualizer, l.cancel);
  setFrame(v.ImageView_AdjScale_Visualizer, l.scaleHandle);
  setFrame(v.Button_AdjTransparent_Visualizer, l.transparent);
  setFrame(v.Button_AdjBlack_Visualizer, l.black);
  v.Button_AdjCancel_Visualizer->show();
  v.ImageView_AdjScale_Visualizer->show();
  v.Button_AdjTransparent_Visualizer->setVisible(l.showTransparent);
  v.Button_AdjBlack_Visualizer->setVisible(l.showBlack);
  v.Button_AdjCancel_Visualizer->raise();
  v.ImageView_AdjScale_Visualizer->raise();
  v.Button_AdjTransparent_Visualizer->raise();
  v.Button_AdjBlack_Visualizer->raise();
}

}  // namespace

// An existing box is left alone, so its place and size survive switching the tool off and on. A
// new box has no tool code yet; the first move or scale step stores it.
void OverlayController::prepareMaskObj() {
  AnnotationState& a = m_Drawing.annotation;
  if (a.myMaskObj) {
    platform::systemLog("<* Already exist myMaskObj... *>");
    return;
  }
  platform::systemLog("<* Initialize myMaskObj... *>");
  a.myMaskObj = std::make_shared<MyPaintObj>();
  initOverlayBox(*a.myMaskObj, m_Host.clipViewWidth(), m_Host.clipViewHeight());
}

// The spotlight has its own box, so moving or scaling it leaves the mask's box where it was.
void OverlayController::prepareHighlightObj() {
  AnnotationState& a = m_Drawing.annotation;
  if (a.myHighlightObj) {
    platform::systemLog("<* Already exist myHighlightObj... *>");
    return;
  }
  platform::systemLog("<* Initialize myHighlightObj... *>");
  a.myHighlightObj = std::make_shared<MyPaintObj>();
  initOverlayBox(*a.myHighlightObj, m_Host.clipViewWidth(), m_Host.clipViewHeight());
}

void OverlayController::update_MaskDisplay() {
  const int w = m_Host.clipViewWidth(), h = m_Host.clipViewHeight();
  const GlobalVar& g = GlobalVar::sharedInstance();
  // The switch and the code are read once, so the same values decide both the drawing and the
  // controls.
  const bool on = g.isLSideSelected_Mask.load();
  const long code = g.nLSideSelected_Mask.load();
  MyPaintObj* box = m_Drawing.annotation.myMaskObj.get();
  // Without a box the tool was never on: the update is the tool-off case.
  if (box) keepOverlayBoxInArea(*box, w, h);
  // Only what the box covered before and covers now is cleared, drawn and shown again.
  PaintingLayerReuse& reuse = m_Drawing.m_MaskHighlightLayerReuse;
  cv::Mat layer = matMaskHighlightLayer_Visualizer.get();
  reuse.clearForDrawing(layer, {w, h}, maskBackground());
  // The drawing function takes a reference, so an empty object stands in for an absent box; the
  // false switch makes it return before reading any edge.
  reuse.drewWithin(drawMaskBox(layer, box ? *box : MyPaintObj{}, on && box, code));
  matMaskHighlightLayer_Visualizer = layer;
  // With the tool on and a box present but a code that is no mask code, neither branch runs and
  // the controls stay as they were.
  if (on && box && isMaskCode(code)) layOut(m_Views, *box, code);
  else if (!on || !box) hideControls();
  m_Drawing.convert_matMaskHighlightLayer_Visualizer_to_NSImage();
  m_Drawing.draw_MaskHighlightLayer_Visualizer();
}

// Works like update_MaskDisplay but the other way round: the background carries the darkness and
// the box is cut out of it.
void OverlayController::update_HighlightDisplay() {
  const int w = m_Host.clipViewWidth(), h = m_Host.clipViewHeight();
  const GlobalVar& g = GlobalVar::sharedInstance();
  const bool on = g.isLSideSelected_Highlight.load();
  const long code = g.nLSideSelected_Highlight.load();
  MyPaintObj* box = m_Drawing.annotation.myHighlightObj.get();
  if (box) keepOverlayBoxInArea(*box, w, h);
  PaintingLayerReuse& reuse = m_Drawing.m_MaskHighlightLayerReuse;
  cv::Mat layer = matMaskHighlightLayer_Visualizer.get();
  // The background is darkened only if there is also a box; otherwise the whole picture would be
  // covered with no hole to see through.
  reuse.clearForDrawing(layer, {w, h}, spotlightBackground(on && box, code));
  reuse.drewWithin(cutSpotlightHole(layer, box ? *box : MyPaintObj{}, on && box, code));
  matMaskHighlightLayer_Visualizer = layer;
  if (on && box && isSpotlightCode(code)) layOut(m_Views, *box, code);
  else if (!on || !box) hideControls();
  m_Drawing.convert_matMaskHighlightLayer_Visualizer_to_NSImage();
  m_Drawing.draw_MaskHighlightLayer_Visualizer();
}

// ---- PIP drag ----

void OverlayController::pipMouseDown(Point2D i) {
  AnnotationState& a = m_Drawing.annotation;
  a.isMouseDown_Move_VisualizerPIP = true;
  a.locationPos_Visualizer_backup = i;
  m_Drawing.setPointerCursor(PointerCursor::ClosedHand);
}

void OverlayController::pipMouseDragged(Point2D i) {
  AnnotationState& a = m_Drawing.annotation;
  // A drag that did not start with a press on the PIP view is ignored.
  if (!a.isMouseDown_Move_VisualizerPIP) return;
  m_Drawing.setPointerCursor(PointerCursor::ClosedHand);
  // The view's place depends on the newest point alone.
  m_Drawing.m_LatestDragStep.request([this, i] {
    // The frame and clip view sizes are read when the step runs, not when it is requested, so a
    // size change in between is taken into account.
    const platform::ViewRect f = frameOf(m_Views.ImageView_VisualizerPIP);
    setFrame(m_Views.ImageView_VisualizerPIP,
             draggedPipFrame(i, f.width, f.height, m_Host.clipViewWidth(), m_Host.clipViewHeight()));
  });
  a.locationPos_Visualizer_backup = i;
}

void OverlayController::pipMouseUp() {
  AnnotationState& a = m_Drawing.annotation;
  if (!a.isMouseDown_Move_VisualizerPIP) return;
  a.isMouseDown_Move_VisualizerPIP = false;
  m_Drawing.setPointerCursor(PointerCursor::OpenHand);
}

// ---- Pan with the Move tool ----

void OverlayController::moveMouseDown(Point2D i) {
  AnnotationState& a = m_Drawing.annotation;
  // A second press during a pan is ignored, so it cannot replace the previous point that the next
  // step measures from.
  if (a.isMouseDown_Move_Visualizer) return;
  a.isMouseDown_Move_Visualizer = true;
  m_Drawing.setPointerCursor(PointerCursor::ClosedHand);
  a.locationPos_Visualizer_backup = i;
}

void OverlayController::moveMouseDragged(Point2D p, Point2D i) {
  AnnotationState& a = m_Drawing.annotation;
  const Point2D prev = a.locationPos_Visualizer_backup;
  // A skipped step leaves the previous point unchanged, so when the pointer comes back into the
  // clip view the next step is measured from the last accepted point.
  if (a.isMouseDown_Move_Visualizer && !(i == prev) &&
      frameOf(m_Views.ClipView_RenderPreview_Visualizer).contains(QPointF(i.x, i.y))) {
    // Each step pans from where the one before left the canvas, held at the picture's edges, so
    // a step not yet scrolled to is the origin the next one starts from.
    const ClipOrigin shown = clipViewBoundsOrigin(m_Views.ScrollView_AllObjsLayer_Visualizer);
    // The canvas views are scrolled to one common origin, so the all-objects view can answer for
    // them when no origin is waiting.
    const Point2D v = m_PanOriginWaiting.value_or(Point2D{shown.x, shown.y});
    const ViewGeometry g = m_Host.annotationViewGeometry();
    m_PanOriginWaiting = pannedScrollOrigin(v, i, prev, g.streamW, g.streamH);
    m_Drawing.m_LatestDragStep.request([this] { scrollCanvasViewsToWaitingOrigin(); });
    a.locationPos_Visualizer_backup = p;
  }
  m_Drawing.setPointerCursor(PointerCursor::ClosedHand);
}

void OverlayController::scrollCanvasViewsToWaitingOrigin() {
  if (!m_PanOriginWaiting) return;
  // Taking the origin out empties the member, so a repeated call does nothing and the next drag
  // step starts from the origin actually shown.
  const Point2D n = *std::exchange(m_PanOriginWaiting, std::nullopt);
  for (QScrollArea* s : {m_Views.ScrollView_PaintingObjLayer_Visualizer,
                         m_Views.ScrollView_DisappearInkLayer_Visualizer, m_Views.ScrollView_AllObjsLayer_Visualizer,
                         m_Views.ScrollView_RenderPreview_Visualizer})
    scrollClipViewTo(s, {n.x, n.y});
}

// An origin still waiting is not dropped here, so a scroll already requested can still bring the
// canvas to the last drag position.
void OverlayController::moveMouseUp() {
  AnnotationState& a = m_Drawing.annotation;
  m_Drawing.setPointerCursor(PointerCursor::OpenHand);
  a.isMouseDown_Move_Visualizer = false;
  a.locationPos_Visualizer_backup = {0, 0};
}

// ---- Box moves and scales ----

void OverlayController::boxMouseDown(bool spotlight, Point2D p) {
  // Decides what the following drags do: inside the box they move it, on the handle they scale it,
  // and elsewhere neither flag is set.
  AnnotationState& a = m_Drawing.annotation;
  MyPaintObj* box = (spotlight ? a.myHighlightObj : a.myMaskObj).get();
  if (!box) return;
  const platform::ViewRect r{box->fMH_minX_oc, box->fMH_minY_oc, box->fMH_maxX_oc - box->fMH_minX_oc,
                             box->fMH_maxY_oc - box->fMH_minY_oc};
  const QPointF q(p.x, p.y);
  // The box is tested first, so it wins where the handle overlaps it. A circular spotlight's
  // handle is 40 high and starts 25 below the box's lower edge, so its top 15 points lie inside
  // the box and a press there moves it.
  if (r.contains(q)) {
    m_Drawing.setPointerCursor(PointerCursor::ClosedHand);
    (spotlight ? a.isMouseDown_HighlightMove_Visualizer : a.isMouseDown_MaskMove_Visualizer) = true;
  } else if (frameOf(m_Views.ImageView_AdjScale_Visualizer).contains(q)) {
    m_Views.ImageView_AdjScale_Visualizer->setImage(platform::Image::named("AdjMaskScale_Pressed"));
    (spotlight ? a.isMouseDown_HighlightScale_Visualizer : a.isMouseDown_MaskScale_Visualizer) = true;
    // Only scaling needs the press point, because it works with the distance travelled since the
    // step before.
    a.locationPos_Visualizer_backup = p;
  } else {
    m_Views.ImageView_AdjScale_Visualizer->setImage(platform::Image::named("AdjMaskScale_Normal"));
  }
}

void OverlayController::boxMouseDragged(bool spotlight, Point2D p) {
  AnnotationState& a = m_Drawing.annotation;
  MyPaintObj* box = (spotlight ? a.myHighlightObj : a.myMaskObj).get();
  if (!box) return;
  const GlobalVar& g = GlobalVar::sharedInstance();
  const long code = spotlight ? g.nLSideSelected_Highlight.load() : g.nLSideSelected_Mask.load();
  const int w = m_Host.clipViewWidth(), h = m_Host.clipViewHeight();
  const bool moving = spotlight ? a.isMouseDown_HighlightMove_Visualizer : a.isMouseDown_MaskMove_Visualizer;
  const bool scaling = spotlight ? a.isMouseDown_HighlightScale_Visualizer : a.isMouseDown_MaskScale_Visualizer;
  if (moving) {
    m_Drawing.setPointerCursor(PointerCursor::ClosedHand);
    // The centre goes to the pointer itself, so the first step of a drag that began off centre
    // makes the box jump by that distance.
    moveOverlayBox(*box, p, code, w, h);
  } else if (scaling) {
    scaleOverlayBox(*box, p, a.locationPos_Visualizer_backup, code, w, h);
  } else {
    return;
  }
  // The box is kept inside at every step, as the overlay update would keep it, since a scale
  // grows and shrinks it about the centre that keeping moved; the layer and the controls are
  // drawn for the newest box only.
  keepOverlayBoxInArea(*box, w, h);
  // The redraw looks the box up again when it runs, so it shows the state after the newest step
  // even if earlier steps were never drawn.
  m_Drawing.m_LatestDragStep.request(
      [this, spotlight] { spotlight ? update_HighlightDisplay() : update_MaskDisplay(); });
  // Stored only after scaleOverlayBox has used the old point; storing it earlier would make the
  // travel zero.
  if (scaling) a.locationPos_Visualizer_backup = p;
}

void OverlayController::boxMouseUp(bool spotlight, Point2D p) {
  AnnotationState& a = m_Drawing.annotation;
  // References into the shared state, so that clearing them at the end resets the flags of the
  // chosen tool only.
  bool& moving = spotlight ? a.isMouseDown_HighlightMove_Visualizer : a.isMouseDown_MaskMove_Visualizer;
  bool& scaling = spotlight ? a.isMouseDown_HighlightScale_Visualizer : a.isMouseDown_MaskScale_Visualizer;
  if (moving) m_Drawing.setPointerCursor(PointerCursor::OpenHand);
  if (scaling) {
    const bool over = frameOf(m_Views.ImageView_AdjScale_Visualizer).contains(QPointF(p.x, p.y));
    m_Views.ImageView_AdjScale_Visualizer->setImage(platform::Image::named(over ? "AdjMaskScale_Hover" : "AdjMaskScale_Normal"));
  }
  // Both flags are cleared whether or not they were set, and no box is needed, so a release after
  // a press that hit nothing is harmless.
  moving = false;
  scaling = false;
  a.locationPos_Visualizer_backup = {0, 0};
}
