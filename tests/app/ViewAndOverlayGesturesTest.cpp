// The whole program on the simulated cameras, driven with mouse events as the window system
// delivers them: the press goes to the topmost widget under the pointer and travels up to the
// main view when that widget does not take it; the drag steps and the release follow the press.
// Points here are main-view points, origin bottom-left and y up; the clip view lies on the main
// view's origin with the clip-view size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <array>
#include <functional>
#include <ostream>
#include <opencv2/core.hpp>

#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/layers/LayerScroll.h"
#include "annotation/model/ObjType.h"
#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/preview/PreviewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "support/ProgramStart.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"

using platform::frameOf;
using platform::ViewRect;

namespace platform {
void PrintTo(const ViewRect& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
}  // namespace platform

namespace {

void click(KWZRAnswerButton* button) {
  button->mouseEntered();
  button->mouseDown();
  button->mouseUp();
  button->mouseExited();
  QApplication::processEvents();
}

bool on(const KWZRAnswerButton* button) { return button->buttonState() == ButtonState_Selected; }

class ViewAndOverlayGestures : public ::testing::Test {
 protected:
  void SetUp() override {
    main = startProgramReadyForGestures();
    ASSERT_NE(main, nullptr);
    l = &main->layout();
  }

  // Lets a few frames pass, so that the first-render work queued by the last frame is done.
  void settle() const { ASSERT_TRUE(letFramesPass(main)); }

  int clipW() const { return l->nCurrent_ClipViewW_Visualizer; }
  int clipH() const { return l->nCurrent_ClipViewH_Visualizer; }

  QPointF local(QPointF p) const { return {p.x(), main->height() - p.y()}; }

  void deliver(QWidget* target, QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons) {
    const QPointF at = target->mapFrom(main, local(p));
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }

  // The pointer moves there with no button held: the hit flags follow it.
  void hover(QPointF p) { deliver(main, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
  // Qt passes a press that a subview leaves up to its parents at whole points; a gesture that
  // needs fractional points is given straight to the main view (mainViewOnly).
  void press(QPointF p, bool hoverFirst = true, bool mainViewOnly = false) {
    if (hoverFirst) hover(p);
    QWidget* under = mainViewOnly ? nullptr : main->childAt(local(p).toPoint());
    grabbed = under ? under : main;
    deliver(grabbed, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  }
  // A drag step is shown after the events queued before it, as the event loop gets to it.
  void drag(QPointF p) {
    deliver(grabbed, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(runPostedEvents());
  }
  void release(QPointF p) { deliver(grabbed, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }

  // Applies a view change the way the camera menu does and waits until a frame has shown it.
  void change(const std::function<void()>& command) {
    command();
    GlobalVar& g = GlobalVar::sharedInstance();
    ASSERT_TRUE(runEventLoopUntil([&] {
      return g.nPreviewStatus_Visualizer_backup == g.nPreviewStatus_Visualizer && !main->preview().is1stRenderPreview;
    }));
    settle();
  }

  std::array<QScrollArea*, 4> canvasViews() const {
    return {l->ScrollView_PaintingObjLayer_Visualizer, l->ScrollView_DisappearInkLayer_Visualizer,
            l->ScrollView_AllObjsLayer_Visualizer, l->ScrollView_RenderPreview_Visualizer};
  }

  static cv::Vec4b layerAt(int x, int y) { return matMaskHighlightLayer_Visualizer.get().at<cv::Vec4b>(y, x); }
  static bool sameImage(const platform::Image& shown, const char* name) {
    return shown.toImage(QSize(40, 40)) == platform::Image::named(name).toImage(QSize(40, 40));
  }
  bool nothingDrawn() const {
    return main->drawing().annotation.arrayPaintObjs.empty() && cv::countNonZero(matPaintingObj.get().reshape(1)) == 0;
  }

  MainViewController* main = nullptr;
  LayoutController* l = nullptr;
  QPointer<QWidget> grabbed;
};

const cv::Vec4b kClear(0, 0, 0, 0), kBlack(0, 0, 0, 255), kVeil(0, 0, 0, 179);

}  // namespace

// ---- Picture-in-picture drag ----

TEST_F(ViewAndOverlayGestures, APipViewDraggedWithAnyToolFollowsThePointerAndStopsAtTheClipEdges) {
  GlobalVar& g = GlobalVar::sharedInstance();
  ASSERT_TRUE(runEventLoopUntil([&] { return l->Button_PIP->isEnabled(); }));
  click(l->Button_PIP);
  QWidget* pip = l->ImageView_VisualizerPIP;
  // The PIP frame path sizes the view to a quarter of the clip height.
  ASSERT_TRUE(runEventLoopUntil([&] { return !pip->isHidden() && frameOf(pip).height == clipH() / 4; }));
  const double w = frameOf(pip).width, h = frameOf(pip).height;

  const struct {
    const char* tool;
    std::atomic<bool>* flag;
  } tools[] = {{"none", nullptr},
               {"shape", &g.isLSideSelected_Shape},
               {"pen", &g.isLSideSelected_Pen},
               {"eraser", &g.isLSideSelected_Eraser},
               {"select", &g.isLSideSelected_Select},
               {"move", &g.isLSideSelected_Move},
               {"mask", &g.isLSideSelected_Mask}};
  for (const auto& t : tools) {
    SCOPED_TRACE(t.tool);
    if (t.flag) *t.flag = true;
    const ClipOrigin scrolled = clipViewBoundsOrigin(l->ScrollView_RenderPreview_Visualizer);
    platform::setFrame(pip, {300, 250, w, h});
    const QPointF grip(330, 270);
    press(grip);
    EXPECT_EQ(grabbed, pip) << "the PIP view lies on top of the picture and its layers";
    ASSERT_TRUE(main->drawing().annotation.isMouseDown_Move_VisualizerPIP);
    EXPECT_EQ(main->cursor().shape(), Qt::ClosedHandCursor);

    // The first step centres the view on the pointer; each later one moves it by the step.
    drag({400, 350});
    EXPECT_NEAR(frameOf(pip).x, 400 - w / 2, 1.0);
    EXPECT_NEAR(frameOf(pip).y, 350 - h / 2, 1.0);
    const ViewRect centred = frameOf(pip);
    drag({437, 331});
    EXPECT_EQ(frameOf(pip), (ViewRect{centred.x + 37, centred.y - 19, w, h}));

    drag({clipW() + 300.0, clipH() + 300.0});
    EXPECT_EQ(frameOf(pip), (ViewRect{clipW() - w, clipH() - h, w, h}));
    drag({-200, -120});
    EXPECT_EQ(frameOf(pip), (ViewRect{0, 0, w, h}));
    release({-200, -120});
    EXPECT_FALSE(main->drawing().annotation.isMouseDown_Move_VisualizerPIP);
    EXPECT_EQ(main->cursor().shape(), Qt::OpenHandCursor);

    EXPECT_TRUE(nothingDrawn());
    const ClipOrigin after = clipViewBoundsOrigin(l->ScrollView_RenderPreview_Visualizer);
    EXPECT_EQ(after.x, scrolled.x);
    EXPECT_EQ(after.y, scrolled.y);
    if (t.flag) *t.flag = false;
  }
  // The PIP frames that keep coming leave the view where the drag put it.
  settle();
  EXPECT_EQ(frameOf(pip), (ViewRect{0, 0, w, h}));
}

// ---- Pan with the Move tool ----

TEST_F(ViewAndOverlayGestures, AMoveToolDragScrollsEveryCanvasViewByTheStepAndStopsAtThePicturesEdges) {
  change([] { platform::NotificationCenter::defaultCenter().post("event_MenuV_ZoomIn", {}); });
  change([] { platform::NotificationCenter::defaultCenter().post("event_MenuV_ZoomIn", {}); });
  click(l->Button_Move);
  ASSERT_TRUE(GlobalVar::sharedInstance().isLSideSelected_Move.load());
  const CanvasRect picture = main->preview().rectRenderStream_Visualizer;
  ASSERT_GT(picture.width, clipW());

  const std::array<QScrollArea*, 4> scrolls = canvasViews();
  auto expectEveryViewAt = [&](double x, double y, const char* step) {
    for (std::size_t i = 0; i < scrolls.size(); ++i) {
      const ClipOrigin o = clipViewBoundsOrigin(scrolls[i]);
      EXPECT_EQ(o.x, x) << step << ", view " << i;
      EXPECT_EQ(o.y, y) << step << ", view " << i;
    }
  };
  const ClipOrigin start = clipViewBoundsOrigin(l->ScrollView_AllObjsLayer_Visualizer);
  expectEveryViewAt(start.x, start.y, "start");

  press({300, 300}, true, true);
  EXPECT_EQ(main->cursor().shape(), Qt::ClosedHandCursor);
  drag({340.7, 275.2});  // right and down: the canvas follows the pointer
  expectEveryViewAt(start.x - 40, start.y + 25, "first step");
  // The last point is kept untruncated: (350, 285) - (340.7, 275.2) is (9.3, 9.8), truncated (9, 9).
  drag({350.2, 285.9});
  expectEveryViewAt(start.x - 49, start.y + 16, "second step");
  drag({-5, 290});  // outside the clip view: no pan
  expectEveryViewAt(start.x - 49, start.y + 16, "outside");
  EXPECT_EQ(main->cursor().shape(), Qt::ClosedHandCursor);
  release({-5, 290});
  EXPECT_EQ(main->cursor().shape(), Qt::OpenHandCursor);
  EXPECT_FALSE(main->drawing().annotation.isMouseDown_Move_Visualizer);

  // Long drags right and up end with the canvas's lower-left corner at the clip view's; long
  // drags left and down with the scroll origin at the picture's width and height.
  const QPointF lowerLeft(clipW() * 0.3, clipH() * 0.3), upperRight(clipW() * 0.7, clipH() * 0.7);
  for (int i = 0; i < 8; ++i) {
    press(lowerLeft);
    drag(upperRight);
    release(upperRight);
  }
  expectEveryViewAt(0, 0, "left and bottom limit");
  for (int i = 0; i < 8; ++i) {
    press(upperRight);
    drag(lowerLeft);
    release(lowerLeft);
  }
  expectEveryViewAt(static_cast<int>(picture.width), static_cast<int>(picture.height), "right and top limit");
  EXPECT_TRUE(nothingDrawn());
}

// ---- Mask and spotlight boxes ----

namespace {

struct OverlayCase {
  const char* name;
  KWZRAnswerButton* LayoutController::* button;
  bool spotlight;
  long code;
  int handleDrop;  // of the resize handle below the box's lower edge
  // The layer's pixels in the box's centre, beside the box, and in the box's corner.
  cv::Vec4b centre, beside, corner;
};

const OverlayCase kOverlays[] = {
    {"mask", &LayoutController::Button_Mask, false, ObjType_Mask, 45, kBlack, kClear, kBlack},
    {"spotlight", &LayoutController::Button_Highlight, true, ObjType_HighlightCircleTransparent, 25, kClear, kVeil,
     kVeil},
};

void chooseVariant(const OverlayCase& c) {
  GlobalVar& g = GlobalVar::sharedInstance();
  (c.spotlight ? g.nLSideSelected_Highlight : g.nLSideSelected_Mask) = c.code;
}

}  // namespace

TEST_F(ViewAndOverlayGestures, TheBoxMovesInsideTheClipViewAndItsHandleScalesItDownTo25) {
  GlobalVar& g = GlobalVar::sharedInstance();
  const int W = clipW(), H = clipH();
  ASSERT_FALSE(sameImage(platform::Image::named("AdjMaskScale_Hover"), "AdjMaskScale_Normal"));
  ASSERT_FALSE(sameImage(platform::Image::named("AdjMaskScale_Pressed"), "AdjMaskScale_Normal"));
  for (const OverlayCase& c : kOverlays) {
    SCOPED_TRACE(c.name);
    chooseVariant(c);
    // A drawing tool on before the overlay: the overlay switches it off.
    click(l->Button_Shape);
    click(l->*c.button);
    ASSERT_TRUE(on(l->*c.button));
    AnnotationState& a = main->drawing().annotation;
    const MyPaintObj& box = *(c.spotlight ? a.myHighlightObj : a.myMaskObj);
    const bool& moving = c.spotlight ? a.isMouseDown_HighlightMove_Visualizer : a.isMouseDown_MaskMove_Visualizer;

    press({W / 2.0 + 20, H / 2.0 - 30});
    EXPECT_TRUE(moving);
    EXPECT_EQ(main->cursor().shape(), Qt::ClosedHandCursor);
    drag({300, 420});
    // Box (150, 270)-(450, 570) in view points: layer rows H-570 to H-270, columns 150 to 450.
    EXPECT_FLOAT_EQ(box.fMH_CX_oc, 300);
    EXPECT_FLOAT_EQ(box.fMH_CY_oc, 420);
    if (!c.spotlight) {
      EXPECT_EQ(layerAt(150, H - 570), kBlack);
      EXPECT_EQ(layerAt(450, H - 270), kBlack);
      EXPECT_EQ(layerAt(149, H - 420), kClear);
      EXPECT_EQ(layerAt(300, H - 269), kClear);
    } else {
      EXPECT_EQ(layerAt(300, H - 420), kClear);
      EXPECT_EQ(layerAt(152, H - 568), kVeil);  // the box's corner lies outside the ellipse
      EXPECT_EQ(layerAt(5, 5), kVeil);
    }
    EXPECT_EQ(frameOf(l->Button_AdjCancel_Visualizer), (ViewRect{455, 270, 40, 40}));
    EXPECT_EQ(frameOf(l->ImageView_AdjScale_Visualizer), (ViewRect{410, 270.0 - c.handleDrop, 40, 40}));

    drag({20, 30});  // past the left and bottom edges
    EXPECT_FLOAT_EQ(box.fMH_CX_oc, 150);
    EXPECT_FLOAT_EQ(box.fMH_CY_oc, 150);
    EXPECT_FLOAT_EQ(box.fMH_minX_oc, 0);
    drag({W + 90.0, H + 60.0});  // past the right and top edges
    EXPECT_FLOAT_EQ(box.fMH_CX_oc, W - 150);
    EXPECT_FLOAT_EQ(box.fMH_CY_oc, H - 150);
    EXPECT_FLOAT_EQ(box.fMH_maxY_cv, 300);
    if (!c.spotlight) {
      EXPECT_EQ(layerAt(W - 1, 0), kBlack);
    }
    release({W + 90.0, H + 60.0});
    EXPECT_FALSE(moving);
    EXPECT_EQ(main->cursor().shape(), Qt::OpenHandCursor);

    // The handle stands below the box's lower right corner (W, H - 300).
    const ViewRect handle = frameOf(l->ImageView_AdjScale_Visualizer);
    ASSERT_EQ(handle, (ViewRect{W - 40.0, H - 300.0 - c.handleDrop, 40, 40}));
    const QPointF grip(handle.x + 20, handle.y + 20);
    press(grip);
    EXPECT_TRUE(c.spotlight ? a.isMouseDown_HighlightScale_Visualizer : a.isMouseDown_MaskScale_Visualizer);
    EXPECT_TRUE(sameImage(l->ImageView_AdjScale_Visualizer->image(), "AdjMaskScale_Pressed"));
    drag(grip + QPointF(10, -15));  // right 10 and down 15: the box grows by 20 x 30
    EXPECT_FLOAT_EQ(box.fMH_AL, 160);
    EXPECT_FLOAT_EQ(box.fMH_AS, 165);
    // Grown past the top right corner, the update holds it inside.
    EXPECT_FLOAT_EQ(box.fMH_CX_oc, W - 160);
    EXPECT_FLOAT_EQ(box.fMH_CY_oc, H - 165);
    drag(grip + QPointF(-400, 400));
    EXPECT_FLOAT_EQ(box.fMH_AL, 25);
    EXPECT_FLOAT_EQ(box.fMH_AS, 25);
    release(grip + QPointF(-400, 400));
    EXPECT_FALSE(c.spotlight ? a.isMouseDown_HighlightScale_Visualizer : a.isMouseDown_MaskScale_Visualizer);
    EXPECT_TRUE(sameImage(l->ImageView_AdjScale_Visualizer->image(), "AdjMaskScale_Normal"));

    // Away from the box and its handle a press only puts the handle's hover image back.
    const ViewRect small = frameOf(l->ImageView_AdjScale_Visualizer);
    hover({small.x + 20, small.y + 20});
    ASSERT_TRUE(sameImage(l->ImageView_AdjScale_Visualizer->image(), "AdjMaskScale_Hover"));
    const MyPaintObj before = box;
    press({W / 2.0, H / 2.0}, false);
    EXPECT_TRUE(sameImage(l->ImageView_AdjScale_Visualizer->image(), "AdjMaskScale_Normal"));
    drag({W / 2.0 + 60, H / 2.0 - 40});
    release({W / 2.0 + 60, H / 2.0 - 40});
    EXPECT_FLOAT_EQ(box.fMH_CX_oc, before.fMH_CX_oc);
    EXPECT_FLOAT_EQ(box.fMH_CY_oc, before.fMH_CY_oc);
    EXPECT_FLOAT_EQ(box.fMH_AL, 25);
    EXPECT_FALSE(g.isLSideSelected_Shape.load());
    EXPECT_TRUE(nothingDrawn());

    click(l->*c.button);  // off
  }
}

// ---- The overlay on the first frame after a change of the clip-view size ----

TEST_F(ViewAndOverlayGestures, AfterAResizeTheNextFrameLaysTheOverlayOutForTheNewClipView) {
  main->window()->showNormal();
  for (const OverlayCase& c : kOverlays) {
    SCOPED_TRACE(c.name);
    chooseVariant(c);
    click(l->*c.button);
    const int W = clipW(), H = clipH();
    press({W / 2.0, H / 2.0});
    drag({W + 100.0, H + 100.0});
    release({W + 100.0, H + 100.0});
    AnnotationState& a = main->drawing().annotation;
    const MyPaintObj& box = *(c.spotlight ? a.myHighlightObj : a.myMaskObj);
    ASSERT_FLOAT_EQ(box.fMH_CX_oc, W - 150);
    ASSERT_FLOAT_EQ(box.fMH_CY_oc, H - 150);

    main->window()->resize(W - 120, H - 90);
    ASSERT_TRUE(runEventLoopUntil([&] { return clipW() == main->width() && clipW() < W; }));
    const int W2 = clipW(), H2 = clipH();
    ASSERT_LT(H2, H);
    ASSERT_TRUE(runEventLoopUntil([&] {
      return main->preview().nClipViewW_Visualizer_backup == W2 &&
             main->preview().nClipViewH_Visualizer_backup == H2 && !main->preview().is1stRenderPreview;
    }));
    settle();

    EXPECT_EQ(box.nClipViewW, W2);
    EXPECT_EQ(box.nClipViewH, H2);
    EXPECT_FLOAT_EQ(box.fMH_CX_oc, W2 - 150);
    EXPECT_FLOAT_EQ(box.fMH_CY_oc, H2 - 150);
    EXPECT_FLOAT_EQ(box.fMH_AL, 150);
    EXPECT_FLOAT_EQ(box.fMH_AS, 150);
    const cv::Mat layer = matMaskHighlightLayer_Visualizer;
    EXPECT_EQ(layer.cols, W2);
    EXPECT_EQ(layer.rows, H2);
    // The box covers columns W2 - 300 to the right edge and rows 0 to 300.
    EXPECT_EQ(layerAt(W2 - 150, 150), c.centre);
    EXPECT_EQ(layerAt(W2 - 1, 0), c.corner);
    EXPECT_EQ(layerAt(W2 - 301, 150), c.beside);
    EXPECT_EQ(layerAt(W2 - 150, 301), c.beside);
    if (!c.spotlight) {
      EXPECT_EQ(layerAt(W2 - 300, 0), kBlack);
      EXPECT_EQ(layerAt(W2 - 1, 300), kBlack);
    }
    // The box's lower right corner is at (W2, H2 - 300).
    EXPECT_EQ(frameOf(l->Button_AdjCancel_Visualizer), (ViewRect{W2 + 5.0, H2 - 300.0, 40, 40}));
    EXPECT_EQ(frameOf(l->ImageView_AdjScale_Visualizer), (ViewRect{W2 - 40.0, H2 - 300.0 - c.handleDrop, 40, 40}));
    // The variant button that shows: to the 70 % mask, or to the opaque veil.
    QWidget* variant = c.spotlight ? static_cast<QWidget*>(l->Button_AdjBlack_Visualizer) : l->Button_AdjTransparent_Visualizer;
    EXPECT_EQ(frameOf(variant), (ViewRect{W2 - 85.0, H2 - 345.0, 40, 40}));
    EXPECT_FALSE(variant->isHidden());
    EXPECT_FALSE(l->ImageView_AdjScale_Visualizer->isHidden());
    click(l->*c.button);  // off
  }
}

// ---- The Record function switches an overlay off ----

TEST_F(ViewAndOverlayGestures, ChoosingRecordSwitchesAnOverlayOffAsItsCancelButtonWould) {
  GlobalVar& g = GlobalVar::sharedInstance();
  const std::vector<KWZRAnswerButton*> tools = {
      l->Button_Mask, l->Button_Highlight, l->Button_GridLines,   l->Button_Select, l->Button_Move, l->Button_Shape,
      l->Button_Pen,  l->Button_Eraser,    l->Button_LineOption, l->Button_ColorOption, l->Button_Text, l->Button_ClearAll};
  for (const OverlayCase& c : kOverlays) {
    SCOPED_TRACE(c.name);
    std::atomic<bool>& flag = c.spotlight ? g.isLSideSelected_Highlight : g.isLSideSelected_Mask;
    QWidget* panel = c.spotlight ? l->View_LSide_HighlightExpand : l->View_LSide_MaskExpand;
    click(l->*c.button);
    ASSERT_TRUE(flag.load());
    ASSERT_GT(cv::countNonZero(matMaskHighlightLayer_Visualizer.get().reshape(1)), 0);
    ASSERT_FALSE(l->Button_Pen->isEnabled());

    click(l->Button_BSideExpand);
    click(l->Button_FuncExpand_Record);
    ASSERT_EQ(g.nFuncExpandSelected, 3);
    EXPECT_FALSE(flag.load());
    EXPECT_FALSE(on(l->*c.button));
    EXPECT_TRUE(panel->isHidden());
    const cv::Mat layer = matMaskHighlightLayer_Visualizer;
    EXPECT_EQ(layer.cols, clipW());
    EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0);
    for (QWidget* control : {static_cast<QWidget*>(l->Button_AdjCancel_Visualizer),
                             static_cast<QWidget*>(l->Button_AdjTransparent_Visualizer),
                             static_cast<QWidget*>(l->Button_AdjBlack_Visualizer),
                             static_cast<QWidget*>(l->ImageView_AdjScale_Visualizer)})
      EXPECT_TRUE(control->isHidden());
    // In the Record function every tool button is disabled and the swatches hidden ...
    for (KWZRAnswerButton* b : tools) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(l->TextField_ColorOptionL1->isHidden());

    // ... and they were saved after the overlay had given them back: Snapshot enables them all.
    click(l->Button_BSideExpand);
    click(l->Button_FuncExpand_Snapshot);
    ASSERT_EQ(g.nFuncExpandSelected, 1);
    for (KWZRAnswerButton* b : tools) EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(l->TextField_ColorOptionL1->isHidden());
    EXPECT_FALSE(l->TextField_ColorOptionL2->isHidden());
    EXPECT_FALSE(flag.load());
    EXPECT_EQ(cv::countNonZero(matMaskHighlightLayer_Visualizer.get().reshape(1)), 0);
  }
}

// ---- The grid and the Record function ----

TEST_F(ViewAndOverlayGestures, TheSwitchToRecordTurnsTheGridOffAndClearsItsLines) {
  GlobalVar& g = GlobalVar::sharedInstance();
  click(l->Button_GridLines);
  click(l->Button_LSide_GridLines_4x4);
  const int step = clipW() / 4;
  ASSERT_EQ(cv::Mat(matGridLinesLayer_Visualizer).at<cv::Vec4b>(5, step), cv::Vec4b(255, 255, 255, 128));
  ASSERT_FALSE(l->ImageView_GridLinesLayer_Visualizer->isHidden());

  click(l->Button_FuncExpand_Record);
  ASSERT_EQ(g.nFuncExpandSelected, 3);
  EXPECT_FALSE(g.isLSideSelected_GridLines);
  EXPECT_FALSE(on(l->Button_GridLines));
  EXPECT_EQ(cv::countNonZero(cv::Mat(matGridLinesLayer_Visualizer).reshape(1)), 0) << "no line is left on the layer";
  EXPECT_TRUE(l->ImageView_GridLinesLayer_Visualizer->isHidden()) << "an empty layer is not shown";

  click(l->Button_FuncExpand_Snapshot);
  ASSERT_EQ(g.nFuncExpandSelected, 1);
  EXPECT_FALSE(g.isLSideSelected_GridLines) << "back in Snapshot the grid stays off";
  EXPECT_EQ(g.nLSideSelected_GridLines, GridLines_4x4) << "the chosen grid is kept";
  EXPECT_EQ(cv::countNonZero(cv::Mat(matGridLinesLayer_Visualizer).reshape(1)), 0);
  EXPECT_TRUE(l->ImageView_GridLinesLayer_Visualizer->isHidden());
}
