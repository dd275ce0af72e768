// Drawing with the mouse through the main view, in the fixture of MouseDrawingFixture.h.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "MouseDrawingFixture.h"
#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/model/ObjType.h"
#include "annotation/raster/ShapeDrawing.h"
#include "app/MainViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "workspace/layout/LayoutController.h"

namespace {

// Layers hold red first and alpha last, not OpenCV's customary blue first. The colour is the one
// the fixture puts in the colour well, at full opacity.
const cv::Vec4b kRed(255, 0, 0, 255);

}  // namespace

// The box runs from (200, 300) to (261, 249), so the probe at (230, 275) sits in its middle, far
// from the edges: red there means a filled square. The same pixel is read on the painting layer
// during the drag and on the committed layer after the release.
TEST_F(MouseDrawing, AShapeIsDrawnWhileDraggedAndCommittedAtTheRelease) {
  GlobalVar::sharedInstance().isLSideSelected_Shape = true;
  press({200, 300});
  drag({261, 249});
  EXPECT_EQ(at(matPaintingObj.get(), 230, 275), kRed);
  EXPECT_EQ(main->cursor().shape(), Qt::CrossCursor);
  release({261, 249});

  ASSERT_EQ(main->drawing().annotation.arrayPaintObjs.size(), 1u);
  // The list entry is the very object that was dragged, and myPaintingObj still refers to it after
  // the commit, so a change made through one is seen through the other.
  EXPECT_EQ(main->drawing().annotation.arrayPaintObjs[0], main->drawing().annotation.myPaintingObj);
  EXPECT_FALSE(main->drawing().annotation.isMouseDown_Shape_Visualizer);
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 230, 275), kRed);
  // drawnPixels counts non-zero channel values, so one opaque red pixel counts as two. The result
  // is good for a comparison with 0, not as a number of pixels.
  EXPECT_EQ(drawnPixels(matPaintingObj.get()), 0);
  EXPECT_FALSE(main->drawing().nsImage_AllObjsLayer_Visualizer.get().isNull());
  // The committed shape shows; the painting layer, drawn empty again, hides.
  EXPECT_FALSE(main->layout().ImageView_AllObjsLayer_Visualizer->hiddenWhileClear());
  EXPECT_TRUE(main->layout().ImageView_PaintingObjLayer_Visualizer->hiddenWhileClear());
}

// (750, 50) is right of the picture's edge at 700 and below its edge at 100, so that step must not
// move the end point. The release happens out there too and still commits the shape as it was at
// (400, 200).
TEST_F(MouseDrawing, AShapeDraggedOutOfThePictureKeepsItsLastInsidePoint) {
  GlobalVar::sharedInstance().isLSideSelected_Shape = true;
  press({200, 300});
  drag({400, 200});
  drag({750, 50});
  EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);
  // point_MouseUp is kept in main-view coordinates with y up, while fX2_cv and fY2_cv below are
  // canvas coordinates with rows counted from the top. That is why the same point is compared in
  // two forms.
  EXPECT_EQ(main->drawing().annotation.myPaintingObj->point_MouseUp, (Point2D{view({400, 200}).x(), view({400, 200}).y()}));
  release({750, 50});
  ASSERT_EQ(main->drawing().annotation.arrayPaintObjs.size(), 1u);
  const MyPaintObj& shape = *main->drawing().annotation.arrayPaintObjs[0];
  EXPECT_EQ(shape.fX2_cv, static_cast<float>(doc({400, 200}).x));
  EXPECT_EQ(shape.fY2_cv, static_cast<float>(canvas.height - doc({400, 200}).y));
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 390, 210), kRed);
  // (500, 150) would be covered if the box had followed the pointer to (750, 50), so a clear pixel
  // here shows that the outside step was dropped.
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 500, 150)[3], 0);
}

TEST_F(MouseDrawing, AShapePressedInTheMarginStartsWhereThePointerEntersThePicture) {
  GlobalVar::sharedInstance().isLSideSelected_Shape = true;
  press({50, 50});
  drag({80, 90});
  EXPECT_FALSE(main->drawing().annotation.myPaintingObj->isPointMouseDown_Valid);
  // The first step inside the picture supplies the start point and paints nothing yet; the shape
  // needs one more step for its end. The start is cut to whole test points, (150.7, 120.2)
  // becoming (150, 120).
  drag({150.7, 120.2});
  EXPECT_TRUE(main->drawing().annotation.myPaintingObj->isPointMouseDown_Valid);
  EXPECT_FALSE(main->drawing().annotation.myPaintingObj->isPainted);
  drag({300, 250});
  release({300, 250});
  ASSERT_EQ(main->drawing().annotation.arrayPaintObjs.size(), 1u);
  const MyPaintObj& shape = *main->drawing().annotation.arrayPaintObjs[0];
  EXPECT_EQ(shape.point_MouseDown, (Point2D{view({150, 120}).x(), view({150, 120}).y()}));
  // One pixel inside the corner at (150, 120) is red and ten pixels left of it is clear, so the
  // box begins at the entry point and not at the press in the margin.
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 151, 121), kRed);
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 140, 121)[3], 0);
}

// Both points lie in the margin, so the shape never gets a valid start. The release must still
// clear the mouse-down flag, or the gesture would remain open.
TEST_F(MouseDrawing, AShapeWithoutADragInsideIsNotCommitted) {
  GlobalVar::sharedInstance().isLSideSelected_Shape = true;
  stroke({{50, 50}, {80, 60}});
  EXPECT_TRUE(main->drawing().annotation.arrayPaintObjs.empty());
  EXPECT_FALSE(main->drawing().annotation.isMouseDown_Shape_Visualizer);
}

TEST_F(MouseDrawing, APenStrokeIsShownLiveAndCommittedAtTheRelease) {
  GlobalVar::sharedInstance().isLSideSelected_Pen = true;
  press({200, 300});
  drag({300, 300});
  EXPECT_EQ(at(matPaintingObj.get(), 250, 300), kRed);
  EXPECT_TRUE(main->drawing().annotation.arrayPaintObjs.empty());
  drag({400, 320});
  release({400, 320});
  ASSERT_EQ(main->drawing().annotation.arrayPaintObjs.size(), 1u);
  const MyPaintObj& pen = *main->drawing().annotation.arrayPaintObjs[0];
  EXPECT_EQ(pen.nObjType, ObjType_SmoothPen);
  std::vector<MyPenPos_4CV> expected;
  // Pen points are stored as whole canvas pixels, with y flipped to rows from the top. There are
  // three, from the press and the two drags: the release at the place of the last drag adds no
  // fourth.
  for (QPointF p : {QPointF(200, 300), QPointF(300, 300), QPointF(400, 320)})
    expected.push_back({static_cast<int>(doc(p).x), static_cast<int>(canvas.height - doc(p).y)});
  EXPECT_EQ(pen.arrayPen, expected);
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 250, 300), kRed);
  EXPECT_EQ(drawnPixels(matPaintingObj.get()), 0);
  EXPECT_EQ(main->cursor().shape(), Qt::CrossCursor);
}

// The stroke has the same alpha of 102, which is 0.4 of 255, while live and once committed, so the
// commit must not blend it a second time. The red stays 255, which means colour is not multiplied
// by alpha in these layers.
TEST_F(MouseDrawing, AHighlighterStrokeShowsAtAlpha102) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.isLSideSelected_Pen = true;
  g.nLSideSelected_Pen = ObjType_HighlighterPen;
  press({200, 300});
  drag({300, 300});
  EXPECT_EQ(at(matPaintingObj.get(), 250, 300), cv::Vec4b(255, 0, 0, 102));
  release({300, 300});
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 250, 300), cv::Vec4b(255, 0, 0, 102));
}

// Unlike a shape, a pen stroke does not begin when the pointer enters the picture later: the press
// itself must be inside. The earlier stroke is there to show that the refused one neither commits
// it again nor adds points to it.
TEST_F(MouseDrawing, APenPressOutsideThePictureDrawsAndCommitsNothing) {
  GlobalVar::sharedInstance().isLSideSelected_Pen = true;
  stroke({{200, 300}, {300, 300}});
  const auto committed = main->drawing().annotation.arrayPaintObjs;
  stroke({{50, 50}, {200, 200}, {300, 200}});
  EXPECT_EQ(main->drawing().annotation.arrayPaintObjs, committed);
  // The copied list refers to the same objects, so comparing the lists would not reveal points
  // added to the old stroke. Its point count has to be checked separately.
  EXPECT_EQ(committed[0]->arrayPen.size(), 2u);
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 250, 200)[3], 0);
  EXPECT_FALSE(main->drawing().annotation.isMouseDown_Pen_Visualizer);
}

TEST_F(MouseDrawing, InkFadesAndIsGoneAfterSixteenTicksWithOneLogLine) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.isLSideSelected_Pen = true;
  g.nLSideSelected_Pen = ObjType_DisappearInk;
  press({200, 300});
  drag({300, 300});
  EXPECT_EQ(at(matPaintingObj.get(), 250, 300), cv::Vec4b(255, 0, 0, 153));
  release({400, 300});
  // Press, drag and release, at three different places, leave three entries. They go to the ink's
  // own list and not to arrayPaintObjs, so ink never becomes a committed annotation here.
  ASSERT_EQ(main->drawing().annotation.arrayDisappearInkObjs.size(), 3u);
  EXPECT_TRUE(main->drawing().annotation.arrayDisappearInkObjs_dragged.empty());
  EXPECT_TRUE(main->drawing().annotation.isDisappearInkObjsUpdateDone);
  // The release already takes the ink one step down, from alpha 153 to 143, before any tick of the
  // loop below.
  EXPECT_EQ(at(matDisappearInk.get(), 250, 300), cv::Vec4b(255, 0, 0, 143));
  EXPECT_EQ(drawnPixels(matPaintingObj.get()), 0);
  EXPECT_TRUE(main->drawing().annotation.arrayPaintObjs.empty());

  LogCapture log;
  for (int tick = 1; tick <= 15; ++tick) {
    // The timer's function is called directly, so the fade is counted in calls and not in elapsed
    // time. The ink is invisible from tick 14, yet its entries stay through tick 15; the sixteenth
    // call empties the list.
    main->drawing().timer_ProcessingDisappearInk();
    const uchar alpha = at(matDisappearInk.get(), 250, 300)[3];
    if (tick <= 13) EXPECT_GT(alpha, 0) << "tick " << tick;
    if (tick >= 14) EXPECT_EQ(alpha, 0) << "tick " << tick;
    ASSERT_EQ(main->drawing().annotation.arrayDisappearInkObjs.size(), 3u) << "tick " << tick;
  }
  EXPECT_TRUE(log.lines().empty());
  main->drawing().timer_ProcessingDisappearInk();
  EXPECT_TRUE(main->drawing().annotation.arrayDisappearInkObjs.empty());
  EXPECT_FALSE(main->drawing().annotation.isDisappearInkObjsUpdateDone);
  // Further ticks on an empty list must stay silent. The capture began after the release, so the
  // one line it holds comes from the tick that emptied the list.
  for (int tick = 0; tick < 5; ++tick) main->drawing().timer_ProcessingDisappearInk();
  EXPECT_EQ(log.lines(), std::vector<std::string>{"<* Timer: all objects disappear *>"});
}

TEST_F(MouseDrawing, AnEraserDragCutsOnlyEarlierAnnotations) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.isLSideSelected_Shape = true;
  stroke({{200, 400}, {300, 200}});  // before the erasure
  g.isLSideSelected_Shape = false;
  g.isLSideSelected_Eraser = true;
  // Erasures are entries in the same list as the shapes, one for each mouse event, and list order
  // is paint order. An erasure therefore cuts what stands before it and leaves what is added
  // later. The release counts as an entry even though it repeats the last drag's point.
  stroke({{150, 300}, {250, 300}, {350, 300}, {450, 300}});
  g.isLSideSelected_Eraser = false;
  g.isLSideSelected_Shape = true;
  stroke({{400, 400}, {500, 200}});  // after it, over the same path

  const auto& objs = main->drawing().annotation.arrayPaintObjs;
  ASSERT_EQ(objs.size(), 7u);  // shape, press, three drags, release, shape
  EXPECT_TRUE(objs[1]->isMouseDown_Pen);
  EXPECT_TRUE(objs[5]->isMouseUp_Pen);
  EXPECT_EQ(main->drawing().annotation.locationPos_Visualizer_backup, Point2D{});
  const cv::Mat layer = matAllPaintObjsLayer.get();
  // The erasure runs along y = 300 from x = 150 to 450. It crosses the first box at (250, 300) and
  // misses (250, 350) by 50; the second box covers (450, 300) again because it comes later in the
  // list.
  EXPECT_EQ(at(layer, 250, 300)[3], 0);    // cut
  EXPECT_EQ(at(layer, 250, 350), kRed);    // beside the cut
  EXPECT_EQ(at(layer, 450, 300), kRed);    // drawn after the erasure
}

// The eraser follows the pen's rule: a press in the margin starts nothing, even though the
// following drags are inside the picture.
TEST_F(MouseDrawing, AnEraserPressOutsideThePictureStartsNoStroke) {
  GlobalVar::sharedInstance().isLSideSelected_Eraser = true;
  stroke({{50, 50}, {300, 300}, {350, 300}});
  EXPECT_TRUE(main->drawing().annotation.arrayPaintObjs.empty());
  EXPECT_FALSE(main->drawing().annotation.isMouseDown_Eraser_Visualizer);
}

TEST_F(MouseDrawing, ALostReleaseEndsTheGestureAsAReleaseWould) {
  GlobalVar::sharedInstance().isLSideSelected_Shape = true;
  press({200, 300});
  drag({300, 200});
  // The shape is committed as the last drag left it, and the mouse-down flag is cleared, so no
  // later release is needed to finish it.
  main->drawing().mouseGestureLost();
  EXPECT_FALSE(main->drawing().annotation.isMouseDown_Shape_Visualizer);
  EXPECT_EQ(main->drawing().annotation.arrayPaintObjs.size(), 1u);

  press({400, 300});  // the next gesture works as usual
  drag({450, 250});
  press({500, 300});  // a press while a release is still owed ends the gesture first
  drag({550, 250});
  release({550, 250});
  // One shape came from the lost gesture, one was ended by the second press, and one by its own
  // release.
  EXPECT_EQ(main->drawing().annotation.arrayPaintObjs.size(), 3u);
}

TEST_F(MouseDrawing, PointerOverThePictureWithTheEraserShowsTheCrosshairAndTheOutline) {
  GlobalVar::sharedInstance().isLSideSelected_Eraser = true;
  main->layout().View_USide->hide();
  // mouseMoved takes a main-view point with y up, so the point from view() is passed as it is; the
  // flip to Qt's downward y belongs to events sent through send().
  main->drawing().mouseMoved(view({400, 300}));
  EXPECT_TRUE(main->drawing().annotation.isPosIn_RenderStream_Visualizer);
  EXPECT_EQ(main->cursor().shape(), Qt::CrossCursor);
  const cv::Mat outline = matPaintingObj.get();
  // The fixture sets the eraser to 20, so the outline passes 10 pixels left of the pointer, at x =
  // 390, and the centre stays clear. The outline shares the painting layer with live shapes and
  // strokes.
  EXPECT_EQ(at(outline, 390, 300)[3], 255);
  EXPECT_EQ(at(outline, 400, 300)[3], 0);
  main->drawing().mouseMoved(view({50, 300}));
  EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MouseDrawing, APressOnTheLayerViewsOverThePictureReachesTheMainView) {
  GlobalVar::sharedInstance().isLSideSelected_Shape = true;
  // childAt counts y from the top, whereas view() counts from the bottom, hence the flip.
  QWidget* top = main->childAt(QPoint(static_cast<int>(view({300, 300}).x()),
                                      main->height() - static_cast<int>(view({300, 300}).y())));
  ASSERT_NE(top, nullptr);
  // If the topmost widget were the main view itself, the test would prove nothing about the layer
  // views passing the press on.
  ASSERT_NE(top, main);
  const QPointF local = top->mapFrom(main, QPointF(view({300, 300}).x(), main->height() - view({300, 300}).y()));
  QMouseEvent event(QEvent::MouseButtonPress, local, top->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The event goes to the topmost view and not to the main view. Qt offers a mouse event to the
  // parent when the receiver ignores it, so the gesture starts only if the views above let the
  // press through.
  QApplication::sendEvent(top, &event);
  EXPECT_TRUE(main->drawing().annotation.isMouseDown_Shape_Visualizer);
  EXPECT_TRUE(main->drawing().annotation.myPaintingObj->isPointMouseDown_Valid);
  main->drawing().mouseGestureLost();
}

TEST_F(MouseDrawing, PressesOverTheUpperBarsFrameOrAShownPanelAreIgnored) {
  GlobalVar::sharedInstance().isLSideSelected_Shape = true;
  main->layout().View_USide->hide();
  const platform::ViewRect bar = platform::frameOf(main->layout().View_USide);
  // The frame has y up, so two points above its lower edge is in the bar's lower half.
  const QPointF inLowerHalf(bar.x + bar.width / 2, bar.y + 2);
  main->drawing().mouseMoved(inLowerHalf);
  EXPECT_TRUE(main->drawing().annotation.isPosIn_USide);
  EXPECT_TRUE(main->layout().View_USide->isHidden()) << "the lower half does not reveal a hidden bar";
  // The bar's frame refuses a press even while the bar is hidden. The side panel below differs: it
  // blocks presses while shown, and once hidden its place belongs to the picture.
  main->drawing().mouseDown(inLowerHalf);
  EXPECT_FALSE(main->drawing().annotation.isMouseDown_Shape_Visualizer);

  const bool panelWasHidden = main->layout().View_LSide->isHidden();
  const platform::ViewRect panel = platform::frameOf(main->layout().View_LSide);
  const QPointF overPanel(panel.x + 5, panel.y + panel.height / 2);
  main->layout().View_LSide->show();
  main->drawing().mouseMoved(overPanel);
  EXPECT_TRUE(main->drawing().annotation.isPosIn_LSide);
  EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);
  main->drawing().mouseDown(overPanel);
  EXPECT_FALSE(main->drawing().annotation.isMouseDown_Shape_Visualizer) << "a press over the shown panel";

  // The same point with the panel hidden lies on the picture.
  main->layout().View_LSide->hide();
  main->drawing().mouseMoved(overPanel);
  EXPECT_FALSE(main->drawing().annotation.isPosIn_LSide);
  main->drawing().mouseDown(overPanel);
  EXPECT_TRUE(main->drawing().annotation.isMouseDown_Shape_Visualizer) << "a press where the hidden panel was";
  // All tests share one main view and the fixture does not reset this panel, so its earlier state
  // is put back here. The gesture left open by the last press is ended in TearDown.
  main->layout().View_LSide->setHidden(panelWasHidden);
}

TEST_F(MouseDrawing, CommittedAnnotationsAreDrawnAgainOnRebuiltLayers) {
  GlobalVar::sharedInstance().isLSideSelected_Shape = true;
  stroke({{200, 400}, {300, 200}});
  // Rebuilding at the same size still replaces the layers, so the pixel can be red only if the
  // list of annotations is drawn onto the new ones.
  main->drawing().rebuildCanvasLayers(canvas.width, canvas.height);
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 250, 300), kRed);
}

// ---- The Select tool ----

namespace {

// Every committed annotation drawn anew on an empty canvas, in list order; shapes only.
cv::Mat shapesFromScratch(const std::vector<MyPaintObjRef>& objs, const CanvasGeometry& canvas) {
  cv::Mat layer = makeCanvasLayer(canvas.width, canvas.height);
  for (const auto& obj : objs) drawShapeObj(layer, *obj);
  return layer;
}

}  // namespace

TEST_F(MouseDrawing, ABandSelectsTheShapeInsideItAndTakesItOutOfTheList) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.isLSideSelected_Shape = true;
  stroke({{200, 300}, {260, 250}});
  stroke({{500, 300}, {560, 250}});
  g.isLSideSelected_Shape = false;
  g.isLSideSelected_Select = true;
  AnnotationState& a = main->drawing().annotation;
  // This reference is taken before the selection because the shape then leaves the list. It also
  // shows that the selected object is the original one and not a copy.
  const MyPaintObjRef first = a.arrayPaintObjs[0];
  // The band from (150, 350) to (300, 200) encloses the first box, x 200 to 260 and y 250 to 300.
  // The second box starts at x = 500, so it stays in the list and on the committed layer.
  stroke({{150, 350}, {250, 320}, {300, 200}});

  EXPECT_TRUE(a.isSelectedPaintObj_Visualizer);
  EXPECT_EQ(a.mySelectPaintObj, first);
  ASSERT_EQ(a.arrayPaintObjs.size(), 1u);
  EXPECT_NE(a.arrayPaintObjs[0], first);
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 230, 275)[3], 0);  // no longer on the committed layer
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 530, 275), kRed);
  // On the painting-object layer: the shape, and a white handle on its corner.
  const cv::Mat painting = matPaintingObj.get();
  EXPECT_EQ(at(painting, 230, 275), kRed);
  const int hx = static_cast<int>(first->fP1x_cv), hy = static_cast<int>(first->fP1y_cv);
  // P1 is the upper left corner in canvas rows, so this pixel lies two up and two left of it,
  // where the handle reaches beyond the corner.
  EXPECT_EQ(painting.at<cv::Vec4b>(hy - 2, hx - 2), cv::Vec4b(255, 255, 255, 255));
  EXPECT_EQ(main->cursor().shape(), Qt::CrossCursor);
}

TEST_F(MouseDrawing, AClickWithTheSelectToolSelectsNothingAndSaysSo) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.isLSideSelected_Shape = true;
  stroke({{200, 300}, {260, 250}});
  g.isLSideSelected_Shape = false;
  g.isLSideSelected_Select = true;
  LogCapture log;
  // The click is in the middle of the shape and still selects nothing: without a drag there is no
  // band to enclose it.
  press({230, 275});
  release({230, 275});
  EXPECT_FALSE(main->drawing().annotation.isSelectedPaintObj_Visualizer);
  EXPECT_EQ(main->drawing().annotation.arrayPaintObjs.size(), 1u);
  EXPECT_TRUE(log.contains("<* Object NOT found. *>"));
}

TEST_F(MouseDrawing, DraggingTheSelectionPutsItsCentreUnderThePointer) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.isLSideSelected_Shape = true;
  stroke({{200, 300}, {260, 250}});
  stroke({{500, 300}, {560, 250}});
  g.isLSideSelected_Shape = false;
  g.isLSideSelected_Select = true;
  stroke({{150, 350}, {250, 320}, {300, 200}});
  AnnotationState& a = main->drawing().annotation;
  ASSERT_TRUE(a.isSelectedPaintObj_Visualizer);
  // This is a copy by value, since dragging changes the selected object in place and the old
  // offsets and corners are needed for comparison.
  const MyPaintObj before = *a.mySelectPaintObj;

  // The nearest corner is (200, 300), 15 across and 10 down from here, well beyond the three
  // pixels a handle reaches, so the press moves the shape and does not resize it.
  main->drawing().mouseMoved(view({215, 290}));  // inside the box, away from the handles
  ASSERT_TRUE(a.isPosIn_SelectedPaintObj);
  press({215, 290});
  EXPECT_EQ(main->cursor().shape(), Qt::ClosedHandCursor);
  // The grab point is 15 left of and 15 above the centre (230, 275), and that offset is dropped:
  // the centre lands on (400.5, 350), not on (415.5, 335). The half pixel is kept, whereas pulling
  // a handle cuts to whole pixels.
  drag({400.5, 350});
  release({400.5, 350});
  EXPECT_EQ(main->cursor().shape(), Qt::OpenHandCursor);

  const MyPaintObj& moved = *a.mySelectPaintObj;
  const Point2D d = doc({400.5, 350});
  EXPECT_FLOAT_EQ(moved.fCX_cv, static_cast<float>(d.x));
  EXPECT_FLOAT_EQ(moved.fCY_cv, static_cast<float>(canvas.height - d.y));
  EXPECT_FLOAT_EQ(moved.fApex1x_cv, static_cast<float>(d.x) - before.fA1x_Offset_cv);
  // A move must keep the size, so the distance between opposite corners is compared and not the
  // corners themselves.
  EXPECT_FLOAT_EQ(moved.fP3x_cv - moved.fP1x_cv, before.fP3x_cv - before.fP1x_cv);
  EXPECT_FLOAT_EQ(moved.fP3y_cv - moved.fP1y_cv, before.fP3y_cv - before.fP1y_cv);
  EXPECT_EQ(at(matPaintingObj.get(), 400, 350), kRed);

  // Back in the list on top; the committed layer is what drawing the list anew gives.
  main->drawing().deselecting_ShapeObj();
  ASSERT_EQ(a.arrayPaintObjs.size(), 2u);
  // The reference stays valid after deselecting because the list now holds that same object, which
  // comparing the addresses confirms.
  EXPECT_EQ(a.arrayPaintObjs[1].get(), &moved);
  const cv::Mat layer = matAllPaintObjsLayer.get();
  // NORM_INF is the largest difference in any channel of any pixel, so 0 means the two layers are
  // identical.
  EXPECT_EQ(cv::norm(layer, shapesFromScratch(a.arrayPaintObjs, canvas), cv::NORM_INF), 0);
  EXPECT_EQ(at(layer, 230, 275)[3], 0);  // not left at its old place
  EXPECT_EQ(drawnPixels(matPaintingObj.get()), 0);
}

TEST_F(MouseDrawing, PullingAHandleMovesThatCornerAndKeepsTheOppositeOne) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.isLSideSelected_Shape = true;
  stroke({{200, 300}, {260, 250}});
  g.isLSideSelected_Shape = false;
  g.isLSideSelected_Select = true;
  stroke({{150, 350}, {250, 320}, {300, 200}});
  AnnotationState& a = main->drawing().annotation;
  ASSERT_TRUE(a.isSelectedPaintObj_Visualizer);
  const MyPaintObj before = *a.mySelectPaintObj;

  // The test point over the P3 corner (maxX, maxY in canvas rows: the lower right).
  main->drawing().mouseMoved(view({260, 250}));
  ASSERT_TRUE(a.isPosIn_SelectedPaintObj_P3);
  press({260, 250});
  drag({330, 220});
  release({330, 220});
  const MyPaintObj& s = *a.mySelectPaintObj;
  const Point2D d = doc({330, 220});
  // Pulling P3 makes the opposite corner the shape's first point and the pointer its second,
  // whichever way the shape was drawn at first.
  EXPECT_FLOAT_EQ(s.fX1_cv, before.fP1x_cv);  // the fixed corner is P1
  EXPECT_FLOAT_EQ(s.fY1_cv, before.fP1y_cv);
  EXPECT_FLOAT_EQ(s.fX2_cv, static_cast<float>(static_cast<int>(d.x)));
  // The document y is cut to a whole number before the flip; flipping first would give another row
  // for a fractional y.
  EXPECT_FLOAT_EQ(s.fY2_cv, static_cast<float>(canvas.height - static_cast<int>(d.y)));
  EXPECT_FLOAT_EQ(s.fCX_cv, (before.fP1x_cv + s.fX2_cv) / 2);
  // x = 300 is outside the old box, which ended at 260, and inside the new one, which ends at 330.
  EXPECT_EQ(at(matPaintingObj.get(), 300, 235), kRed);
}

TEST_F(MouseDrawing, DeselectingPutsAShapeAboveAnEarlierErasure) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.isLSideSelected_Shape = true;
  stroke({{200, 400}, {300, 200}});
  g.isLSideSelected_Shape = false;
  g.isLSideSelected_Eraser = true;
  stroke({{150, 300}, {250, 300}, {350, 300}});
  g.isLSideSelected_Eraser = false;
  // This confirms that the erasure has cut the shape; otherwise the red pixel after deselecting
  // would prove nothing.
  ASSERT_EQ(at(matAllPaintObjsLayer.get(), 250, 300)[3], 0);
  g.isLSideSelected_Select = true;
  stroke({{150, 450}, {250, 300}, {350, 150}});
  ASSERT_TRUE(main->drawing().annotation.isSelectedPaintObj_Visualizer);
  // The shape returns at the end of the list, after the erasure entries, so they no longer cut it
  // and (250, 300) is filled again.
  main->drawing().deselecting_ShapeObj();
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 250, 300), kRed);
  EXPECT_EQ(main->drawing().annotation.arrayPaintObjs.back()->nObjType, ObjType_Square);
}

TEST_F(MouseDrawing, TheCameraMenusNoticeAndAViewChangeDeselect) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.isLSideSelected_Shape = true;
  stroke({{200, 300}, {260, 250}});
  g.isLSideSelected_Shape = false;
  g.isLSideSelected_Select = true;
  AnnotationState& a = main->drawing().annotation;
  stroke({{150, 350}, {250, 320}, {300, 200}});
  ASSERT_TRUE(a.isSelectedPaintObj_Visualizer);
  // The test's main view skips the start-up that registers the main view's observers.
  static const bool registered = (main->registerNotificationObservers(), true);
  ASSERT_TRUE(registered);
  platform::NotificationCenter::defaultCenter().post("event_deselectingObj");
  // The result is checked right after the post with no event loop in between, so the observer has
  // to run before post returns.
  EXPECT_FALSE(a.isSelectedPaintObj_Visualizer);
  EXPECT_EQ(a.arrayPaintObjs.size(), 1u);
  EXPECT_EQ(drawnPixels(matPaintingObj.get()), 0);

  stroke({{150, 350}, {250, 320}, {300, 200}});
  ASSERT_TRUE(a.isSelectedPaintObj_Visualizer);
  // The pointer is put on the P3 handle first, so that the rebuild has a hover flag to clear along
  // with the selection.
  main->drawing().mouseMoved(view({260, 250}));
  main->drawing().rebuildCanvasLayers(canvas.width, canvas.height);
  EXPECT_FALSE(a.isSelectedPaintObj_Visualizer);
  EXPECT_FALSE(a.isPosIn_SelectedPaintObj_P3);
  ASSERT_EQ(a.arrayPaintObjs.size(), 1u);
  // The rebuild has to return the selected shape to the list before drawing the new layers, or the
  // shape would be missing from them.
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 230, 275), kRed);
}
