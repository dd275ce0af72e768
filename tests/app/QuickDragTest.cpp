// Quick drags made while the program is busy: the pointer moves pile up in the event queue, as a
// one-second stroke of the hand does while a step is drawn. Every drag that shows a shape, a band,
// a box, the picture-in-picture view or the canvas where the pointer is must end where the button
// was let go as soon as the release is handled, and draw once for the pile, not once a move; what
// each move decides on its own (where a shape begins, where the picture stops a shape, how far a
// box shrinks) still holds as if each had been drawn.
// Points here are main-view points, origin bottom-left and y up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/layers/LayerScroll.h"
#include "annotation/model/ObjType.h"
#include "app/MainViewController.h"
#include "camera/preview/PreviewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "support/ProgramInput.h"
#include "support/ProgramStart.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"

using platform::frameOf;
using platform::ViewRect;

namespace {

// n whole points from just after `from` to `to`, evenly along the line.
std::vector<QPointF> line(QPointF from, QPointF to, int n) {
  std::vector<QPointF> points;
  for (int k = 1; k <= n; ++k) {
    const QPointF at = from + (to - from) * k / n;
    points.emplace_back(std::round(at.x()), std::round(at.y()));
  }
  return points;
}

std::vector<QPointF> operator+(std::vector<QPointF> a, const std::vector<QPointF>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A click on a tool button; its action comes on a later turn of the event loop.
void click(KWZRAnswerButton* button) {
  clickButton(button);
  QApplication::processEvents();
}

const cv::Vec4b kRed(255, 0, 0, 255), kClear(0, 0, 0, 0), kBlack(0, 0, 0, 255), kVeil(0, 0, 0, 179);

class QuickDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    main = startProgramReadyForGestures();
    ASSERT_NE(main, nullptr);
    l = &main->layout();
    GlobalVar& g = GlobalVar::sharedInstance();
    g.nLSideSelected_LineOption = 6;
    l->ColorWell_ColorOption->setColor(QColor(255, 0, 0));
  }

  void settle() const { ASSERT_TRUE(letFramesPass(main)); }

  int clipW() const { return l->nCurrent_ClipViewW_Visualizer; }
  int clipH() const { return l->nCurrent_ClipViewH_Visualizer; }
  // The whole point at a fraction of the clip view's width and height.
  QPointF clipAt(double fx, double fy) const { return {std::floor(clipW() * fx), std::floor(clipH() * fy)}; }

  Point2D scrollOrigin() const { return main->annotationViewGeometry().scrollOrigin; }
  double canvasH() const { return main->annotationViewGeometry().canvasH; }
  // The document point under a whole view point.
  Point2D doc(QPointF v) const { return {scrollOrigin().x + v.x(), scrollOrigin().y + v.y()}; }
  // The picture's rectangle in view points.
  ViewRect picture() const {
    const CanvasRect r = main->preview().rectRenderStream_Visualizer;
    return {r.x - scrollOrigin().x, r.y - scrollOrigin().y, r.width, r.height};
  }
  QPointF pictureCentre() const {
    const ViewRect p = picture();
    return {std::floor(p.x + p.width / 2), std::floor(p.y + p.height / 2)};
  }
  // A pixel of a canvas layer under a view point.
  cv::Vec4b canvasPixel(const cv::Mat& layer, QPointF v) const {
    const Point2D d = doc(v);
    return layer.at<cv::Vec4b>(static_cast<int>(canvasH() - d.y), static_cast<int>(d.x));
  }

  // Hands the window a whole drag while the main thread is held, as the window system queues the
  // moves of a quick hand while the program is busy: the pointer comes to the press point with
  // no button, the button goes down, the moves follow and the button comes up where they end.
  // Each event is made as it is delivered, as the window system's are (events made ahead share
  // their pointer's position with the next one made). `atRelease` runs as soon as the release
  // has been handled; the result is how many drawings the drag cost.
  int quickDrag(QPointF press, const std::vector<QPointF>& moves, const std::function<void()>& atRelease) {
    QWidget* window = main->window();
    QWindow* target = window->windowHandle();
    struct Input {
      QEvent::Type type;
      QPointF local, global;
      Qt::MouseButton button;
      Qt::MouseButtons buttons;
    };
    std::vector<Input> inputs;
    auto add = [&](QEvent::Type type, QPointF v, Qt::MouseButton button, Qt::MouseButtons buttons) {
      const QPointF local = main->mapTo(window, QPointF(v.x(), main->height() - v.y()));
      inputs.push_back({type, local, window->mapToGlobal(local), button, buttons});
    };
    add(QEvent::MouseMove, press, Qt::NoButton, Qt::NoButton);
    add(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    for (const QPointF& at : moves) add(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    add(QEvent::MouseButtonRelease, moves.back(), Qt::LeftButton, Qt::NoButton);

    const LatestDragStep& drawings = main->drawing().m_LatestDragStep;
    const int before = drawings.drawingsRun();
    int drawn = -1;
    QTimer::singleShot(0, [&] {
      std::thread pointer([&] {
        for (const Input& in : inputs) {
          QMetaObject::invokeMethod(
              qApp,
              [target, in] {
                QMouseEvent event(in.type, in.local, in.global, in.button, in.buttons, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &event);
              },
              Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            qApp,
            [&] {
              drawn = drawings.drawingsRun() - before;
              atRelease();
            },
            Qt::QueuedConnection);
      });
      pointer.join();
    });
    EXPECT_TRUE(runEventLoopUntil([&] { return drawn >= 0; }));
    return drawn;
  }

  // Far fewer drawings than moves, and at least the one that shows where the drag ended.
  static void expectDrawnOnceForThePile(int drawings, std::size_t moves) {
    EXPECT_GE(drawings, 1);
    EXPECT_LE(drawings, static_cast<int>(moves / 10)) << "of " << moves << " moves";
  }

  void drawRectangle(QPointF from, QPointF to) {
    GlobalVar& g = GlobalVar::sharedInstance();
    g.nLSideSelected_Shape = ObjType_SquareLine;
    g.isLSideSelected_Shape = true;
    quickDrag(from, line(from, to, 10), [] {});
    g.isLSideSelected_Shape = false;
  }

  void selectWithBand(QPointF from, QPointF to) {
    GlobalVar& g = GlobalVar::sharedInstance();
    g.isLSideSelected_Select = true;
    quickDrag(from, line(from, to, 10), [] {});
    ASSERT_TRUE(main->drawing().annotation.isSelectedPaintObj_Visualizer);
  }

  MainViewController* main = nullptr;
  LayoutController* l = nullptr;
};

}  // namespace

// ---- The shape being drawn ----

TEST_F(QuickDrag, ARectangleIsCommittedForTheReleasePointAndDrawnOnceForThePile) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.nLSideSelected_Shape = ObjType_SquareLine;
  g.isLSideSelected_Shape = true;
  const QPointF c = pictureCentre();
  const QPointF a = c + QPointF(-100, 60), far = c + QPointF(140, 90), b = c + QPointF(90, -70);
  const std::vector<QPointF> moves = line(a, far, 50) + line(far, b, 50);
  ASSERT_TRUE(main->rect().contains(far.toPoint()));

  std::size_t committed = 0;
  MyPaintObj shape;
  cv::Mat shown;
  const int drawings = quickDrag(a, moves, [&] {
    committed = main->drawing().annotation.arrayPaintObjs.size();
    if (committed) shape = *main->drawing().annotation.arrayPaintObjs.back();
    shown = matAllPaintObjsLayer.get().clone();
  });
  expectDrawnOnceForThePile(drawings, moves.size());
  ASSERT_EQ(committed, 1u);

  // The press and release points on the canvas (y down), the box between them.
  const double x1 = doc(a).x, y1 = canvasH() - doc(a).y, x2 = doc(b).x, y2 = canvasH() - doc(b).y;
  EXPECT_FLOAT_EQ(shape.fX1_cv, x1);
  EXPECT_FLOAT_EQ(shape.fY1_cv, y1);
  EXPECT_FLOAT_EQ(shape.fX2_cv, x2);
  EXPECT_FLOAT_EQ(shape.fY2_cv, y2);
  EXPECT_FLOAT_EQ(shape.fP1x_cv, x1);
  EXPECT_FLOAT_EQ(shape.fP1y_cv, y1);
  EXPECT_FLOAT_EQ(shape.fP3x_cv, x2);
  EXPECT_FLOAT_EQ(shape.fP3y_cv, y2);
  // Shown on the committed layer at the release corner; nothing where the far point was.
  EXPECT_EQ(canvasPixel(shown, b), kRed);
  EXPECT_EQ(canvasPixel(shown, QPointF(far.x(), a.y())), kClear);
  EXPECT_EQ(cv::countNonZero(matPaintingObj.get().reshape(1)), 0);
}

TEST_F(QuickDrag, ARectanglePressedInTheMarginBeginsWhereThePileFirstEntersThePicture) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.nLSideSelected_Shape = ObjType_SquareLine;
  g.isLSideSelected_Shape = true;
  const ViewRect p = picture();
  const QPointF c = pictureCentre();
  // Below the picture (or left of it, where the picture fills the height) a press is in the margin.
  const bool below = p.y >= 20;
  ASSERT_TRUE(below || p.x >= 20) << "no margin in sight";
  const QPointF margin =
      below ? QPointF(c.x() - 60, std::floor(p.y) - 15) : QPointF(std::floor(p.x) - 15, c.y() - 60);
  const QPointF b = c + QPointF(80, 70);
  const std::vector<QPointF> moves = line(margin, b, 100);
  // By hand: the first move whose document point lies in the picture.
  const CanvasRect r = main->preview().rectRenderStream_Visualizer;
  QPointF entry;
  for (const QPointF& m : moves) {
    const Point2D d = doc(m);
    if (d.x >= r.x && d.x < r.x + r.width && d.y >= r.y && d.y < r.y + r.height) {
      entry = m;
      break;
    }
  }
  ASSERT_NE(entry, QPointF()) << "the moves never enter the picture";
  ASSERT_NE(entry, b);

  MyPaintObj shape;
  const int drawings = quickDrag(margin, moves, [&] {
    const std::vector<MyPaintObjRef>& committed = main->drawing().annotation.arrayPaintObjs;
    if (!committed.empty()) shape = *committed.back();
  });
  expectDrawnOnceForThePile(drawings, moves.size());
  EXPECT_TRUE(shape.isPainted);
  EXPECT_FLOAT_EQ(shape.fX1_cv, doc(entry).x);
  EXPECT_FLOAT_EQ(shape.fY1_cv, canvasH() - doc(entry).y);
  EXPECT_FLOAT_EQ(shape.fX2_cv, doc(b).x);
  EXPECT_FLOAT_EQ(shape.fY2_cv, canvasH() - doc(b).y);
}

// ---- The Select tool ----

TEST_F(QuickDrag, TheBandSelectsWhatItCoversAtTheReleasePoint) {
  const QPointF c = pictureCentre();
  drawRectangle(c + QPointF(-40, 40), c + QPointF(40, -40));
  drawRectangle(c + QPointF(-55, 55), c + QPointF(150, -150));
  const AnnotationState& a = main->drawing().annotation;
  ASSERT_EQ(a.arrayPaintObjs.size(), 2u);
  const MyPaintObjRef small = a.arrayPaintObjs[0];

  // On the way the band covers both, and the larger would win; at the release only the small one.
  GlobalVar::sharedInstance().isLSideSelected_Select = true;
  const QPointF press = c + QPointF(-60, 60), far = c + QPointF(170, -170), b = c + QPointF(60, -60);
  const std::vector<QPointF> moves = line(press, far, 50) + line(far, b, 50);
  bool selected = false;
  MyPaintObjRef which;
  const int drawings = quickDrag(press, moves, [&] {
    selected = a.isSelectedPaintObj_Visualizer;
    which = a.mySelectPaintObj;
  });
  expectDrawnOnceForThePile(drawings, moves.size());
  EXPECT_TRUE(selected);
  EXPECT_EQ(which, small);
}

TEST_F(QuickDrag, AMovedSelectionEndsWhereTheLastMoveThePictureAllowsPutIt) {
  const QPointF c = pictureCentre();
  drawRectangle(c + QPointF(-40, 40), c + QPointF(40, -40));
  ASSERT_NO_FATAL_FAILURE(selectWithBand(c + QPointF(-60, 60), c + QPointF(60, -60)));
  const AnnotationState& a = main->drawing().annotation;
  const MyPaintObj before = *a.mySelectPaintObj;

  // To a place well inside, then so near the picture's right edge that the shape, 80 wide, would
  // cross it: no such move is allowed.
  const ViewRect p = picture();
  const double right = std::floor(p.x + p.width);
  const QPointF inside = c + QPointF(50, 30), nearEdge(right - 30, c.y() + 30);
  ASSERT_LT(inside.x() + 40, right - 6) << "the picture is too small for the shape";
  const std::vector<QPointF> moves =
      line(c + QPointF(5, 5), inside, 50) + line(nearEdge, nearEdge + QPointF(25, 0), 50);
  MyPaintObj moved;
  cv::Mat shown;
  const int drawings = quickDrag(c + QPointF(5, 5), moves, [&] {
    moved = *a.mySelectPaintObj;
    shown = matPaintingObj.get().clone();
  });
  expectDrawnOnceForThePile(drawings, moves.size());

  // The centre under the last allowed point, the form kept by its offsets.
  const Point2D d = doc(inside);
  EXPECT_FLOAT_EQ(moved.fCX_cv, d.x);
  EXPECT_FLOAT_EQ(moved.fCY_cv, before.nStreamH_withBlack - d.y);
  EXPECT_FLOAT_EQ(moved.fApex1x_cv, d.x - before.fA1x_Offset_cv);
  EXPECT_FLOAT_EQ(moved.fApex1y_cv, before.nStreamH_withBlack - d.y - before.fA1y_Offset_cv);
  // Drawn there: its left edge at the centre less the offset (the frame lies over the edge, the
  // 6-pixel outline's inner half beside it), not at its old place.
  EXPECT_EQ(canvasPixel(shown, QPointF(inside.x() - before.fA1x_Offset_cv + 3, inside.y())), kRed);
  EXPECT_EQ(canvasPixel(shown, c + QPointF(-40, 0)), kClear);
}

TEST_F(QuickDrag, APulledHandleEndsAtTheReleasePoint) {
  const QPointF c = pictureCentre();
  drawRectangle(c + QPointF(-40, 40), c + QPointF(40, -40));
  ASSERT_NO_FATAL_FAILURE(selectWithBand(c + QPointF(-60, 60), c + QPointF(60, -60)));
  const AnnotationState& a = main->drawing().annotation;
  const MyPaintObj before = *a.mySelectPaintObj;

  // The lower right corner (P3) is pulled out, round, and back in.
  const QPointF corner = c + QPointF(40, -40), far = c + QPointF(120, -110), b = c + QPointF(70, -20);
  const std::vector<QPointF> moves = line(corner, far, 50) + line(far, b, 50);
  MyPaintObj pulled;
  const int drawings = quickDrag(corner, moves, [&] { pulled = *a.mySelectPaintObj; });
  expectDrawnOnceForThePile(drawings, moves.size());

  const Point2D d = doc(b);
  EXPECT_FLOAT_EQ(pulled.fX1_cv, before.fP1x_cv);  // the opposite corner stays
  EXPECT_FLOAT_EQ(pulled.fY1_cv, before.fP1y_cv);
  EXPECT_FLOAT_EQ(pulled.fX2_cv, d.x);
  EXPECT_FLOAT_EQ(pulled.fY2_cv, canvasH() - d.y);
}

// ---- The picture-in-picture view and the pan ----

TEST_F(QuickDrag, ThePipViewEndsCentredOnTheReleasePoint) {
  ASSERT_TRUE(runEventLoopUntil([&] { return l->Button_PIP->isEnabled(); }));
  click(l->Button_PIP);
  QWidget* pip = l->ImageView_VisualizerPIP;
  ASSERT_TRUE(runEventLoopUntil([&] { return !pip->isHidden() && frameOf(pip).height == clipH() / 4; }));
  const ViewRect f = frameOf(pip);
  const QPointF grip(std::floor(f.x + f.width / 2), std::floor(f.y + f.height / 2));
  const QPointF far = clipAt(0.3, 0.7), b = clipAt(0.5, 0.4);
  const std::vector<QPointF> moves = line(grip, far, 50) + line(far, b, 50);
  ViewRect at;
  const int drawings = quickDrag(grip, moves, [&] { at = frameOf(pip); });
  expectDrawnOnceForThePile(drawings, moves.size());
  EXPECT_EQ(at, (ViewRect{b.x() - f.width * 0.5, b.y() - f.height * 0.5, f.width, f.height}));
}

TEST_F(QuickDrag, APanHeldAtThePicturesEdgeGoesBackFromThereByTheWayBack) {
  for (int i = 0; i < 2; ++i) {
    platform::NotificationCenter::defaultCenter().post("event_MenuV_ZoomIn", {});
    GlobalVar& g = GlobalVar::sharedInstance();
    ASSERT_TRUE(runEventLoopUntil([&] {
      return g.nPreviewStatus_Visualizer_backup == g.nPreviewStatus_Visualizer &&
             !main->preview().is1stRenderPreview;
    }));
    settle();
  }
  click(l->Button_Move);
  // Right by more than the canvas can go (it stops with its left edge at the clip view's), then
  // back left: the canvas comes back by the way back alone. Drags before bring its edge near.
  const QPointF press = clipAt(0.1, 0.5), right = clipAt(0.9, 0.5), back = clipAt(0.6, 0.5);
  const double leg = right.x() - press.x();
  for (int i = 0; i < 10 && clipViewBoundsOrigin(l->ScrollView_AllObjsLayer_Visualizer).x > leg; ++i)
    quickDrag(press, line(press, clipAt(0.5, 0.5), 10), [] {});
  const ClipOrigin start = clipViewBoundsOrigin(l->ScrollView_AllObjsLayer_Visualizer);
  ASSERT_LT(start.x, leg);
  ASSERT_GT(start.x, 0);
  const std::vector<QPointF> moves = line(press, right, 50) + line(right, back, 50);
  std::vector<ClipOrigin> origins;
  const int drawings = quickDrag(press, moves, [&] {
    for (QScrollArea* s : {l->ScrollView_PaintingObjLayer_Visualizer,
                           l->ScrollView_DisappearInkLayer_Visualizer, l->ScrollView_AllObjsLayer_Visualizer,
                           l->ScrollView_RenderPreview_Visualizer})
      origins.push_back(clipViewBoundsOrigin(s));
  });
  expectDrawnOnceForThePile(drawings, moves.size());
  ASSERT_EQ(origins.size(), 4u);
  for (const ClipOrigin& o : origins) {
    EXPECT_EQ(o.x, right.x() - back.x());
    EXPECT_EQ(o.y, start.y);
  }
}

// ---- The mask's and the spotlight's boxes ----

namespace {

struct BoxCase {
  const char* name;
  KWZRAnswerButton* LayoutController::* button;
  bool spotlight;
  long code;
  cv::Vec4b inside, outside;  // the overlay layer's pixels in the box and beside it
};

const BoxCase kBoxes[] = {
    {"mask", &LayoutController::Button_Mask, false, ObjType_Mask, kBlack, kClear},
    {"spotlight", &LayoutController::Button_Highlight, true, ObjType_HighlightRectTransparent, kClear, kVeil},
};

class QuickBoxDrag : public QuickDrag, public ::testing::WithParamInterface<BoxCase> {
 protected:
  const MyPaintObj& switchOn() {
    const BoxCase& c = GetParam();
    GlobalVar& g = GlobalVar::sharedInstance();
    (c.spotlight ? g.nLSideSelected_Highlight : g.nLSideSelected_Mask) = c.code;
    click(l->*c.button);
    const AnnotationState& a = main->drawing().annotation;
    return *(c.spotlight ? a.myHighlightObj : a.myMaskObj);
  }
  // The overlay layer's pixel under a view point.
  cv::Vec4b overlayPixel(QPointF v) const {
    const cv::Mat layer = matMaskHighlightLayer_Visualizer.get();
    return layer.at<cv::Vec4b>(clipH() - static_cast<int>(v.y()), static_cast<int>(v.x()));
  }
};

}  // namespace

TEST_P(QuickBoxDrag, TheBoxEndsUnderTheReleasePointAndIsDrawnThere) {
  const MyPaintObj& box = switchOn();
  const QPointF centre(box.fMH_CX_oc, box.fMH_CY_oc);
  ASSERT_GE(clipW(), 700);
  ASSERT_GE(clipH(), 400);
  // The box's half sizes are 150: at the release it no longer covers its old centre.
  const QPointF far(clipW() - 160.0, clipH() - 160.0), b(170, 200);
  const std::vector<QPointF> moves = line(centre + QPointF(10, 10), far, 50) + line(far, b, 50);
  MyPaintObj ended;
  cv::Vec4b atEnd, atStart;
  const int drawings = quickDrag(centre + QPointF(10, 10), moves, [&] {
    ended = box;
    atEnd = overlayPixel(b);
    atStart = overlayPixel(centre);
  });
  expectDrawnOnceForThePile(drawings, moves.size());
  EXPECT_FLOAT_EQ(ended.fMH_CX_oc, b.x());
  EXPECT_FLOAT_EQ(ended.fMH_CY_oc, b.y());
  EXPECT_EQ(atEnd, GetParam().inside);
  EXPECT_EQ(atStart, GetParam().outside);
}

TEST_P(QuickBoxDrag, AHandlePulledBelowTheSmallestSizeGrowsFromItOnTheWayBack) {
  const MyPaintObj& box = switchOn();
  const QPointF centre(box.fMH_CX_oc, box.fMH_CY_oc);
  const ViewRect handle = frameOf(l->ImageView_AdjScale_Visualizer);
  const QPointF grip(std::floor(handle.x + handle.width / 2), std::floor(handle.y + handle.height / 2));
  // In by 200 (the half sizes stop at 25), then out by 60: each grows by 60 from 25.
  const QPointF in = grip + QPointF(-200, 200), back = grip + QPointF(-140, 140);
  const std::vector<QPointF> moves = line(grip, in, 50) + line(in, back, 50);
  MyPaintObj ended;
  cv::Vec4b inside, outside;
  const int drawings = quickDrag(grip, moves, [&] {
    ended = box;
    inside = overlayPixel(centre + QPointF(80, 0));
    outside = overlayPixel(centre + QPointF(90, 0));
  });
  expectDrawnOnceForThePile(drawings, moves.size());
  EXPECT_FLOAT_EQ(ended.fMH_AL, 85);
  EXPECT_FLOAT_EQ(ended.fMH_AS, 85);
  EXPECT_FLOAT_EQ(ended.fMH_CX_oc, centre.x());
  EXPECT_FLOAT_EQ(ended.fMH_CY_oc, centre.y());
  EXPECT_EQ(inside, GetParam().inside);
  EXPECT_EQ(outside, GetParam().outside);
}

TEST_P(QuickBoxDrag, AHandlePulledPastTheClipViewsEdgeAndBackLeavesTheBoxWhereTheEdgePushedIt) {
  const MyPaintObj& box = switchOn();
  ASSERT_FLOAT_EQ(box.fMH_AL, 150);
  // The box first goes near the right edge: 50 points from it.
  const QPointF centre(box.fMH_CX_oc, box.fMH_CY_oc), nearRight(clipW() - 200.0, centre.y());
  quickDrag(centre, line(centre, nearRight, 10), [] {});
  ASSERT_FLOAT_EQ(box.fMH_CX_oc, clipW() - 200);
  const ViewRect handle = frameOf(l->ImageView_AdjScale_Visualizer);
  const QPointF grip(std::floor(handle.x + handle.width / 2), std::floor(handle.y + handle.height / 2));
  // Out by 100, so the edge pushes the centre 50 to the left, then back in by 100: the box
  // shrinks about where it was pushed.
  const QPointF far = grip + QPointF(100, 0);
  const std::vector<QPointF> moves = line(grip, far, 50) + line(far, grip, 50);
  MyPaintObj ended;
  const int drawings = quickDrag(grip, moves, [&] { ended = box; });
  expectDrawnOnceForThePile(drawings, moves.size());
  EXPECT_FLOAT_EQ(ended.fMH_AL, 150);
  EXPECT_FLOAT_EQ(ended.fMH_CX_oc, clipW() - 250);
  EXPECT_FLOAT_EQ(ended.fMH_CY_oc, centre.y());
}

INSTANTIATE_TEST_SUITE_P(Boxes, QuickBoxDrag, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });
