// Pointer tracking over the whole main view while no button is held: the hit flags, the upper
// bar's reveal, the cursor by the active tool, and the eraser's outline under the pointer.
#include "annotation/drawing/DrawingController.h"
#include "annotation/drawing/MouseDispatch.h"
#include "annotation/drawing/PointerTracking.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/raster/EraserPainting.h"
#include "platform/foundation/MainThread.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"

using platform::frameOf;
using platform::ViewRect;

namespace {

// isHidden() tells of the widget's own hiding: an item that was not hidden itself still counts
// when its parent is hidden.
bool shownAndContains(const QWidget* item, QPointF p) {
  return item != nullptr && !item->isHidden() && frameOf(item).contains(p);
}

// The box stores its corners, so width and height are differences: x from 10 to 50 gives a width
// of 40. Without a box the answer is false, which the cursor choice takes as outside.
bool overlayBoxContains(const MyPaintObjRef& box, QPointF p) {
  if (!box) return false;
  const ViewRect rect{box->fMH_minX_oc, box->fMH_minY_oc, box->fMH_maxX_oc - box->fMH_minX_oc,
                      box->fMH_maxY_oc - box->fMH_minY_oc};
  return rect.contains(p);
}

}  // namespace

void DrawingController::mouseEntered(QPointF) {}

void DrawingController::mouseExited(QPointF) { setPointerCursor(PointerCursor::Arrow); }

// Two points are needed: p is tested against the frames of views, d against the picture and the
// selected shape. The flags outlive the movement, so button handlers such as selectMouseDown act
// on what was set here.
void DrawingController::pointerHitFlags(QPointF p, Point2D d, double canvasH) {
  AnnotationState& a = annotation;
  a.isPosIn_RenderStream_Visualizer = isDocumentPointInPicture(d);
  a.isPosIn_RenderStream_VisualizerPIP =
      m_Host.isVisualizerPIPShown() && frameOf(m_Views.ImageView_VisualizerPIP).contains(p);

  const ViewRect bar = frameOf(m_Views.View_USide);
  a.isPosIn_USide = bar.contains(p);
  // With y pointing up this is the upper half of the bar: for a bar at y 600 with height 80 it
  // runs from 640 to 680.
  a.isPosIn_USideIn =
      ViewRect{bar.x, bar.y + bar.height * 0.5, bar.width, bar.height * 0.5}.contains(p);
  a.isPosIn_USideOut = bar.contains(p);

  a.isPosIn_LSide = shownAndContains(m_Views.View_LSide, p);
  a.isPosIn_LSide_MaskExpand = shownAndContains(m_Views.View_LSide_MaskExpand, p);
  a.isPosIn_LSide_HighlightExpand = shownAndContains(m_Views.View_LSide_HighlightExpand, p);
  a.isPosIn_LSide_GridLinesExpand = shownAndContains(m_Views.View_LSide_GridLinesExpand, p);
  a.isPosIn_LSide_ShapeExpand = shownAndContains(m_Views.View_LSide_ShapeExpand, p);
  a.isPosIn_LSide_PenExpand = shownAndContains(m_Views.View_LSide_PenExpand, p);
  a.isPosIn_LSide_EraserExpand = shownAndContains(m_Views.View_LSide_EraserExpand, p);
  a.isPosIn_LSide_LineOptionExpand = shownAndContains(m_Views.View_LSide_LineOptionExpand, p);
  a.isPosIn_LSide_ArrowR = shownAndContains(m_Views.Button_LSide_ArrowRight, p);
  a.isPosIn_RSide = shownAndContains(m_Views.View_RSide, p);
  a.isPosIn_RSide_ArrowL = shownAndContains(m_Views.Button_RSide_ArrowLeft, p);
  // The bottom bar and the camera-menu button count even while hidden.
  a.isPosIn_BSide = frameOf(m_Views.View_BSide).contains(p);
  a.isPosIn_MenuVisualizer = frameOf(m_Views.Button_Menu_Visualizer).contains(p);

  // Cleared first, so that hits on a shape no longer selected do not linger when the block below
  // is skipped.
  a.isPosIn_SelectedPaintObj = false;
  a.isPosIn_SelectedPaintObj_P1 = a.isPosIn_SelectedPaintObj_P2 = false;
  a.isPosIn_SelectedPaintObj_P3 = a.isPosIn_SelectedPaintObj_P4 = false;
  if (a.isSelectedPaintObj_Visualizer && a.mySelectPaintObj) {
    const int cx = static_cast<int>(d.x);
    // The document has y up while the shape's coordinates count down from the top, hence the flip:
    // with canvasH 1080 and d.y 200.7, cy is 1080 - 200 = 880.
    const int cy = static_cast<int>(canvasH - static_cast<int>(d.y));
    const SelectionHitFlags hits = selectionHitFlags(*a.mySelectPaintObj, cx, cy);
    a.isPosIn_SelectedPaintObj = hits.inBox;
    a.isPosIn_SelectedPaintObj_P1 = hits.onHandle[0];
    a.isPosIn_SelectedPaintObj_P2 = hits.onHandle[1];
    a.isPosIn_SelectedPaintObj_P3 = hits.onHandle[2];
    a.isPosIn_SelectedPaintObj_P4 = hits.onHandle[3];
  }
}

void DrawingController::mouseMoved(QPointF p) {
  // While a button is held the button handlers own the pointer, and they read the flags of the
  // last movement before the press.
  if (m_IsMouseButtonHeld) return;
  const ViewGeometry view = annotationViewGeometry();
  const Point2D d = eventPointsFor({p.x(), p.y()}, view.scrollOrigin).d;
  // Set before the upper bar is asked, so the flags are up to date even when this movement ends
  // early there.
  pointerHitFlags(p, d, view.canvasH);

  // A shown (or kept) upper bar leaves the cursor as it is for this movement.
  if (m_Host.update_View_USideForPointer(p)) return;

  const AnnotationState& a = annotation;
  GlobalVar& g = GlobalVar::sharedInstance();
  CursorSituation s;
  s.overPanelOrMenuButton =
      a.isPosIn_LSide || a.isPosIn_LSide_MaskExpand || a.isPosIn_LSide_HighlightExpand ||
      a.isPosIn_LSide_GridLinesExpand || a.isPosIn_LSide_ShapeExpand ||
      a.isPosIn_LSide_PenExpand || a.isPosIn_LSide_EraserExpand ||
      a.isPosIn_LSide_LineOptionExpand || a.isPosIn_LSide_ArrowR || a.isPosIn_RSide ||
      a.isPosIn_RSide_ArrowL || a.isPosIn_BSide || a.isPosIn_MenuVisualizer;
  s.overPip = a.isPosIn_RenderStream_VisualizerPIP;
  s.maskOrSpotlightOn = g.isLSideSelected_Mask || g.isLSideSelected_Highlight;
  // The box is looked up just for these two tools; otherwise insideOverlayBox keeps its default.
  // If both flags were on, the mask's box would be used.
  if (s.maskOrSpotlightOn)
    s.insideOverlayBox = overlayBoxContains(g.isLSideSelected_Mask ? a.myMaskObj : a.myHighlightObj, p);
  s.selectOn = g.isLSideSelected_Select;
  s.overPicture = a.isPosIn_RenderStream_Visualizer;
  // The same condition under which pointerHitFlags tests the shape, so the hits copied below
  // belong to this selection, and mySelectPaintObj is not null when its kind is read.
  s.hasSelection = a.isSelectedPaintObj_Visualizer && a.mySelectPaintObj;
  if (s.hasSelection) {
    s.selectedKind = a.mySelectPaintObj->nObjType;
    s.selectionHits.inBox = a.isPosIn_SelectedPaintObj;
    s.selectionHits.onHandle[0] = a.isPosIn_SelectedPaintObj_P1;
    s.selectionHits.onHandle[1] = a.isPosIn_SelectedPaintObj_P2;
    s.selectionHits.onHandle[2] = a.isPosIn_SelectedPaintObj_P3;
    s.selectionHits.onHandle[3] = a.isPosIn_SelectedPaintObj_P4;
  }
  s.moveOn = g.isLSideSelected_Move;
  s.shapeOrPenOn = g.isLSideSelected_Shape || g.isLSideSelected_Pen;
  s.eraserOn = g.isLSideSelected_Eraser;

  // The scale handle is tested only where neither a panel, the PIP view nor the box itself has the
  // pointer. Setting one of the two pictures on each such movement also brings the normal one back
  // after the pointer leaves the handle.
  if (s.maskOrSpotlightOn && !s.overPanelOrMenuButton && !s.overPip && !s.insideOverlayBox) {
    const bool overHandle = frameOf(m_Views.ImageView_AdjScale_Visualizer).contains(p);
    m_Views.ImageView_AdjScale_Visualizer->setImage(
        platform::Image::named(overHandle ? "AdjMaskScale_Hover" : "AdjMaskScale_Normal"));
  }
  setPointerCursor(cursorFor(s));
  if (eraserOutlineWanted(s)) drawEraserOutlineAt(d);
}

// Follows the steps of redrawPaintingLayer but shows the image directly instead of through
// runOnMainSync, so it must be called on the main thread. Clearing the layer first removes the
// outline of the previous movement.
void DrawingController::drawEraserOutlineAt(Point2D d) {
  const ViewGeometry view = annotationViewGeometry();
  const cv::Size canvas(static_cast<int>(view.canvasW), static_cast<int>(view.canvasH));
  const cv::Mat taken = matPaintingObj.get();
  cv::Mat layer = taken;
  m_PaintingLayerReuse.clearForDrawing(layer, canvas);
  const long size = GlobalVar::sharedInstance().nLSideSelected_Eraser;
  drawEraserOutline(layer, d, view.canvasH, size);
  // Half the eraser's size plus a margin of 3 pixels: size 40 gives 20 + 3 = 23, and so does 41,
  // as the division drops the fraction.
  const int reach = static_cast<int>(size / 2) + 3;
  const cv::Point centre(static_cast<int>(d.x), static_cast<int>(view.canvasH - d.y));
  // The extra 1 counts the centre pixel. With reach 23 and centre (100, 80) the square starts at
  // (77, 57) and is 47 pixels wide. It is not clipped here, so near the canvas edge it can start
  // at negative coordinates.
  m_PaintingLayerReuse.drewWithin(cv::Rect(centre - cv::Point(reach, reach), cv::Size(2 * reach + 1, 2 * reach + 1)));
  putBackLayer(matPaintingObj, taken, layer);
  convert_matPaintingObj_to_NSImage();
  draw_matPaintingObj_to_NSImageView();
}
