// The primary mouse button over the main view: press, drag and release dispatch, and the
// gestures of the Shape, Pen (smooth, highlighter, disappearing ink) and Eraser tools.
#include "annotation/drawing/DrawingController.h"
#include "annotation/drawing/MouseDispatch.h"
#include "annotation/model/ObjType.h"
#include "annotation/model/PaintObjFactory.h"
#include "annotation/overlays/OverlayController.h"
#include "state/GlobalVar.h"

namespace {

// Reads the tool selection afresh for each event, so dispatch follows whatever is selected at that
// moment.
ToolFlags currentTools() {
  const GlobalVar& g = GlobalVar::sharedInstance();
  ToolFlags tools;
  tools.mask = g.isLSideSelected_Mask;
  tools.highlight = g.isLSideSelected_Highlight;
  tools.select = g.isLSideSelected_Select;
  tools.move = g.isLSideSelected_Move;
  tools.shape = g.isLSideSelected_Shape;
  tools.pen = g.isLSideSelected_Pen;
  tools.eraser = g.isLSideSelected_Eraser;
  return tools;
}

// Relies on the hover flags already in the state rather than testing the point again. The PIP is
// left out because mouseDown passes its flag separately.
bool overBarOrPanel(const AnnotationState& a) {
  return a.isPosIn_USide || a.isPosIn_LSide || a.isPosIn_LSide_MaskExpand ||
         a.isPosIn_LSide_HighlightExpand || a.isPosIn_LSide_GridLinesExpand ||
         a.isPosIn_LSide_ShapeExpand || a.isPosIn_LSide_PenExpand ||
         a.isPosIn_LSide_EraserExpand || a.isPosIn_LSide_LineOptionExpand ||
         a.isPosIn_LSide_ArrowR || a.isPosIn_RSide || a.isPosIn_RSide_ArrowL || a.isPosIn_BSide;
}

// Disappearing ink is excluded: its samples go to lists of their own and never become a committed
// stroke.
bool isStrokePen(long pen) { return pen == ObjType_SmoothPen || pen == ObjType_HighlighterPen; }

}  // namespace

// ---- The main view's button events, turned into the three handlers ----

void DrawingController::primaryButtonPressed(QPointF point) {
  // A press while a gesture still waits for its release means that release was lost.
  mouseGestureLost();
  // Raised only after the lost gesture has been ended, since that call lowers it.
  m_IsMouseButtonHeld = true;
  m_LastButtonPoint = point;
  mouseDown(m_LastButtonPoint);
}

void DrawingController::primaryButtonDragged(QPointF point) {
  // Remembered so that a gesture whose release is lost can still end where the pointer was last
  // seen.
  m_LastButtonPoint = point;
  mouseDragged(m_LastButtonPoint);
}

void DrawingController::primaryButtonReleased(QPointF point) {
  // Lowered before the handlers run, so a mouseGestureLost call from here on returns at once and
  // the gesture cannot end twice.
  m_IsMouseButtonHeld = false;
  m_LastButtonPoint = point;
  mouseUp(m_LastButtonPoint);
}

void DrawingController::mouseGestureLost() {
  if (!m_IsMouseButtonHeld) return;
  m_IsMouseButtonHeld = false;
  mouseUp(m_LastButtonPoint);
}

// ---- Dispatch ----

void DrawingController::mouseDown(QPointF point) {
  const ViewGeometry view = annotationViewGeometry();
  const EventPoints e = eventPointsFor({point.x(), point.y()}, view.scrollOrigin);
  AnnotationState& a = annotation;
  // Must precede the dispatch: the shape, pen and eraser handlers read this flag instead of
  // testing the point themselves.
  a.isPosIn_RenderStream_Visualizer = isDocumentPointInPicture(e.d);
  // A press is judged by where the pointer is, PIP and bars included, as well as by the selected
  // tool.
  switch (pressTarget(a.isPosIn_RenderStream_VisualizerPIP, overBarOrPanel(a), currentTools())) {
    case MouseTarget::Select: selectMouseDown(e.i); break;
    case MouseTarget::Shape: shapeMouseDown(e.i); break;
    case MouseTarget::Pen: penMouseDown(point, e.d); break;
    case MouseTarget::Eraser: eraserMouseDown(point); break;
    case MouseTarget::PipDrag: if (overlays) overlays->pipMouseDown(e.i); break;
    case MouseTarget::Mask: if (overlays) overlays->boxMouseDown(false, e.p); break;
    case MouseTarget::Highlight: if (overlays) overlays->boxMouseDown(true, e.p); break;
    case MouseTarget::Move: if (overlays) overlays->moveMouseDown(e.i); break;
    case MouseTarget::None: break;
  }
}

void DrawingController::mouseDragged(QPointF point) {
  const ViewGeometry view = annotationViewGeometry();
  const EventPoints e = eventPointsFor({point.x(), point.y()}, view.scrollOrigin);
  AnnotationState& a = annotation;
  a.isPosIn_RenderStream_Visualizer = isDocumentPointInPicture(e.d);
  // Unlike a press, a drag ignores the bars and asks whether a PIP drag has begun, so a gesture
  // goes on while it crosses a panel. Handlers drop drags that had no press by checking their own
  // pressed flags.
  switch (dragTarget(a.isMouseDown_Move_VisualizerPIP, currentTools())) {
    case MouseTarget::Select: selectMouseDragged(point, e.i); break;
    case MouseTarget::Shape: shapeMouseDragged(e.i); break;
    case MouseTarget::Pen: penMouseDragged(point, e.d); break;
    case MouseTarget::Eraser: eraserMouseDragged(point, e.d); break;
    case MouseTarget::PipDrag: if (overlays) overlays->pipMouseDragged(e.i); break;
    case MouseTarget::Mask: if (overlays) overlays->boxMouseDragged(false, e.p); break;
    case MouseTarget::Highlight: if (overlays) overlays->boxMouseDragged(true, e.p); break;
    case MouseTarget::Move: if (overlays) overlays->moveMouseDragged(e.p, e.i); break;
    default: break;
  }
}

void DrawingController::mouseUp(QPointF point) {
  // The release ends or commits what was drawn for the newest drag step.
  m_LatestDragStep.flush();
  const ViewGeometry view = annotationViewGeometry();
  const EventPoints e = eventPointsFor({point.x(), point.y()}, view.scrollOrigin);
  AnnotationState& a = annotation;
  a.isPosIn_RenderStream_Visualizer = isDocumentPointInPicture(e.d);
  // Chosen the same way as for drags, so the release reaches the tool that handled them as long as
  // the selection stays the same.
  switch (dragTarget(a.isMouseDown_Move_VisualizerPIP, currentTools())) {
    case MouseTarget::Select: selectMouseUp(); break;
    case MouseTarget::Shape: shapeMouseUp(); break;
    case MouseTarget::Pen: penMouseUp(point, e.d); break;
    case MouseTarget::Eraser: eraserMouseUp(point); break;
    case MouseTarget::PipDrag: if (overlays) overlays->pipMouseUp(); break;
    case MouseTarget::Mask: if (overlays) overlays->boxMouseUp(false, e.p); break;
    case MouseTarget::Highlight: if (overlays) overlays->boxMouseUp(true, e.p); break;
    case MouseTarget::Move: if (overlays) overlays->moveMouseUp(); break;
    default: break;
  }
}

// ---- Shape ----

void DrawingController::shapeMouseDown(Point2D pressPoint) {
  AnnotationState& a = annotation;
  if (a.isMouseDown_Shape_Visualizer) return;
  a.isMouseDown_Shape_Visualizer = true;
  const GlobalVar& g = GlobalVar::sharedInstance();
  // The object is made even for a press in the margin; the last argument records whether the press
  // point counts as a valid start.
  a.myPaintingObj = makeShapeObj(annotationViewGeometry(), g.nLSideSelected_Shape,
                                 g.nLSideSelected_LineOption, wellPaintColor(), pressPoint,
                                 a.isPosIn_RenderStream_Visualizer);
}

void DrawingController::shapeMouseDragged(Point2D point) {
  AnnotationState& a = annotation;
  if (!a.isMouseDown_Shape_Visualizer || !a.myPaintingObj) return;
  MyPaintObj& shape = *a.myPaintingObj;
  const bool overPicture = a.isPosIn_RenderStream_Visualizer;
  if (!shape.isPointMouseDown_Valid) {
    // Pressed in the margin: the shape begins where the pointer first enters the picture.
    shape.point_MouseDown = point;
    // The step that enters the picture only fixes the start. With steps at x -5, 3 and 40 and the
    // picture beginning at 0, the shape starts at 3 and gets its first end point at 40.
    if (overPicture) {
      shape.isPointMouseDown_Valid = true;
      setPointerCursor(PointerCursor::Crosshair);
    }
    return;
  }
  if (overPicture) {
    shape.point_MouseUp = point;
    shape.isPointMouseUp_Valid = true;
    // The geometry is derived from the end point when the shape is drawn, for the newest one.
    m_LatestDragStep.request([this] { draw_myPaintingObj(); });
    // Set at once although the drawing is only requested; mouseUp flushes that request before
    // shapeMouseUp reads the flag.
    shape.isPainted = true;
    setPointerCursor(PointerCursor::Crosshair);
  } else if (shape.isPointMouseUp_Valid) {
    setPointerCursor(PointerCursor::Arrow);  // the shape keeps its last end point inside
  }
}

void DrawingController::shapeMouseUp() {
  AnnotationState& a = annotation;
  if (!a.isMouseDown_Shape_Visualizer) return;
  a.isMouseDown_Shape_Visualizer = false;
  a.locationPos_Visualizer_backup = {};
  // A click without a drag step over the picture sets no end point, so there is nothing to commit.
  if (!a.myPaintingObj || !a.myPaintingObj->isPainted) return;
  // Brings the geometry up to the final end point before the shape joins the list that every later
  // redraw draws from.
  update_PaintingObjData();
  a.arrayPaintObjs.push_back(a.myPaintingObj);
  draw_AllPaintObjs();
  draw_Clear_myPaintingObj();
}

// ---- Pen: smooth, highlighter, disappearing ink ----

void DrawingController::penMouseDown(QPointF point, Point2D d) {
  AnnotationState& a = annotation;
  if (a.isMouseDown_Pen_Visualizer) return;
  a.isMouseDown_Pen_Visualizer = true;
  // Reset before the picture test, so a press outside cannot leave the previous stroke's flag
  // standing and let drags extend that stroke.
  m_PenGestureHasStroke = false;
  if (!a.isPosIn_RenderStream_Visualizer) return;
  const GlobalVar& g = GlobalVar::sharedInstance();
  const ViewGeometry view = annotationViewGeometry();
  const long pen = g.nLSideSelected_Pen;
  if (isStrokePen(pen)) {
    // Document y grows upwards and layer rows grow downwards, so y is flipped, then truncated:
    // with canvas height 1080, a y of 200.5 becomes row 879.
    const MyPenPos_4CV pixel{static_cast<int>(d.x),
                             static_cast<int>(static_cast<int>(view.canvasH) - d.y)};
    a.myPenObj = makePenObj(view, pen, g.nLSideSelected_LineOption, wellPaintColor(), pixel);
    m_PenGestureHasStroke = true;
  } else if (pen == ObjType_DisappearInk) {
    // Holds back the timer's fading until the release, so ink from earlier strokes also stays as
    // it is meanwhile.
    a.isDisappearInkObjsUpdateDone = false;
    a.arrayDisappearInkObjs_dragged.clear();
    a.arrayDisappearInkObjs_dragged.push_back(makeDisappearInkSample(
        view, g.nLSideSelected_LineOption, wellPaintColor(), PenEvent::MouseDown,
        {point.x(), point.y()}, static_cast<float>(d.x), static_cast<float>(view.canvasH - d.y),
        g.nLSideSelected_Pen_DisappearInk));
  }
}

void DrawingController::penMouseDragged(QPointF point, Point2D d) {
  AnnotationState& a = annotation;
  if (!a.isMouseDown_Pen_Visualizer || !a.isPosIn_RenderStream_Visualizer) return;
  const GlobalVar& g = GlobalVar::sharedInstance();
  const ViewGeometry view = annotationViewGeometry();
  const long pen = g.nLSideSelected_Pen;
  if (isStrokePen(pen)) {
    // Without a stroke from this press, myPenObj would still be an earlier stroke or null.
    if (!m_PenGestureHasStroke) return;
    // Flipped with the height stored in the stroke, not the current view's, so its points share
    // one reference.
    a.myPenObj->arrayPen.push_back(
        {static_cast<int>(d.x), static_cast<int>(a.myPenObj->nStreamH_withBlack - d.y)});
    if (pen == ObjType_SmoothPen)
      draw_SmoothPen_Painting_withSpline();
    else
      draw_HighlighterPen_Painting_withSpline();
  } else if (pen == ObjType_DisappearInk) {
    // Ink positions stay fractional, unlike the pen's whole pixels: height 1080 and y 200.25 give
    // 879.75. The untouched view point is stored beside them.
    a.arrayDisappearInkObjs_dragged.push_back(makeDisappearInkSample(
        view, g.nLSideSelected_LineOption, wellPaintColor(), PenEvent::MouseDragged,
        {point.x(), point.y()}, static_cast<float>(d.x), static_cast<float>(view.canvasH - d.y),
        g.nLSideSelected_Pen_DisappearInk));
    draw_DisappearingInk_DraggedPainting_withSpline();
  }
}

void DrawingController::penMouseUp(QPointF point, Point2D d) {
  AnnotationState& a = annotation;
  // Without its press there is no gesture to end (the press was over a bar or panel).
  if (!a.isMouseDown_Pen_Visualizer) return;
  setPointerCursor(PointerCursor::Crosshair);
  a.isMouseDown_Pen_Visualizer = false;
  // Copied before the reset, so the flag is already clean for the next press whichever way this
  // function returns.
  const bool hadStroke = m_PenGestureHasStroke;
  m_PenGestureHasStroke = false;
  const GlobalVar& g = GlobalVar::sharedInstance();
  const long pen = g.nLSideSelected_Pen;
  if (isStrokePen(pen)) {
    // The press fell outside the picture, so there is no new stroke, and adding myPenObj would
    // commit an old one again or a null.
    if (!hadStroke) return;
    a.arrayPaintObjs.push_back(a.myPenObj);
    draw_Clear_myPaintingObj();
    draw_AllPaintObjs();
    a.locationPos_Visualizer_backup = {};
  } else if (pen == ObjType_DisappearInk) {
    const ViewGeometry view = annotationViewGeometry();
    // Added without a picture test, so a stroke let go outside still ends with a release sample.
    a.arrayDisappearInkObjs_dragged.push_back(makeDisappearInkSample(
        view, g.nLSideSelected_LineOption, wellPaintColor(), PenEvent::MouseUp,
        {point.x(), point.y()}, static_cast<float>(d.x), static_cast<float>(view.canvasH - d.y),
        g.nLSideSelected_Pen_DisappearInk));
    draw_DisappearingInk_DraggedPainting_withSpline();
    // Lowered again while the samples move between the lists and raised only after the redraw, so
    // the timer takes up the ink once it is complete.
    a.isDisappearInkObjsUpdateDone = false;
    a.arrayDisappearInkObjs.insert(a.arrayDisappearInkObjs.end(),
                                   a.arrayDisappearInkObjs_dragged.begin(),
                                   a.arrayDisappearInkObjs_dragged.end());
    a.arrayDisappearInkObjs_dragged.clear();
    draw_Clear_myPaintingObj();
    // This call also fades, so the new ink takes its first step at the release instead of waiting
    // for a tick.
    draw_All_DisappearingInk_Painting_onDisappearInkLayer_withSpline();
    a.isDisappearInkObjsUpdateDone = true;
  }
}

// ---- Eraser ----

void DrawingController::eraserMouseDown(QPointF point) {
  AnnotationState& a = annotation;
  // Leaves the pressed flag down, so the drags and release of a press outside the picture erase
  // nothing.
  if (!a.isPosIn_RenderStream_Visualizer) return;
  a.isMouseDown_Eraser_Visualizer = true;
  draw_Eraser_Painting_andSaveObj(point, true, false, false);
}

void DrawingController::eraserMouseDragged(QPointF point, Point2D d) {
  AnnotationState& a = annotation;
  // Steps outside the picture are skipped but the gesture stays open, so erasing resumes when the
  // pointer comes back.
  if (!a.isMouseDown_Eraser_Visualizer || !a.isPosIn_RenderStream_Visualizer) return;
  drawEraserOutlineAt(d);
  draw_Eraser_Painting_andSaveObj(point, false, true, false);
}

void DrawingController::eraserMouseUp(QPointF point) {
  AnnotationState& a = annotation;
  if (!a.isMouseDown_Eraser_Visualizer) return;
  // Runs wherever the pointer is, so every begun eraser stroke in the committed list is closed by
  // a release sample.
  draw_Eraser_Painting_andSaveObj(point, false, false, true);
  a.isMouseDown_Eraser_Visualizer = false;
}
