// A quick pen stroke drawn while the program is busy: the pointer moves pile up in the event
// queue, and every one of them must reach the stroke, or its corners are lost.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <thread>
#include <vector>

#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/model/ObjType.h"
#include "app/MainViewController.h"
#include "camera/preview/PreviewController.h"
#include "platform/ui/ImageView.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "support/ProgramStart.h"
#include "workspace/layout/LayoutController.h"

namespace {

// Where the stroke turns back: the points at which the rise or fall of y changes sign.
template <class Point, class GetY>
int turnsOf(const std::vector<Point>& points, GetY y) {
  int turns = 0, lastSign = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double step = y(points[i]) - y(points[i - 1]);
    const int sign = step > 0 ? 1 : step < 0 ? -1 : 0;
    if (sign == 0) continue;
    if (lastSign != 0 && sign != lastSign) ++turns;
    lastSign = sign;
  }
  return turns;
}

}  // namespace

TEST(QuickStroke, EveryMoveQueuedWhileTheProgramIsBusyReachesThePenStroke) {
  // The X11 platform starts with pointer moves merged; the program must take that back.
  QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, true);
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
  ASSERT_TRUE(runEventLoopUntil([&] {
    return !main->layout().ImageView_RenderPreview_Visualizer->picture().image.isNull() &&
           !main->preview().is1stRenderPreview && !matAllPaintObjsLayer.get().empty();
  }));

  GlobalVar& g = GlobalVar::sharedInstance();
  g.nLSideSelected_Pen = ObjType_SmoothPen;
  g.isLSideSelected_Pen = true;
  const std::size_t strokesBefore = main->drawing().annotation.arrayPaintObjs.size();

  // A zig-zag over the middle of the picture: 40 moves, each turning back.
  QWidget* window = main->window();
  const QPointF start = main->mapTo(window, QPoint(main->width() / 2 - 100, main->height() / 2));
  std::vector<QPointF> moves;
  for (int i = 1; i <= 40; ++i) moves.push_back(start + QPointF(5.0 * i, i % 2 ? -20.0 : 20.0));

  // The main thread is held in this step while another thread hands the window the whole
  // stroke, press to release, as the window system does while the program is busy.
  QWindow* target = window->windowHandle();
  ASSERT_NE(target, nullptr);
  QTimer::singleShot(0, [&] {
    std::thread pointer([&] {
      auto post = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QCoreApplication::postEvent(target, new QMouseEvent(type, at, window->mapToGlobal(at), button, buttons, Qt::NoModifier));
      };
      post(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
      for (const QPointF& at : moves) post(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
      post(QEvent::MouseButtonRelease, moves.back(), Qt::LeftButton, Qt::NoButton);
    });
    pointer.join();
  });
  ASSERT_TRUE(runEventLoopUntil([&] { return main->drawing().annotation.arrayPaintObjs.size() == strokesBefore + 1; }));
  g.isLSideSelected_Pen = false;

  const std::vector<MyPenPos_4CV>& stroke = main->drawing().annotation.arrayPaintObjs.back()->arrayPen;
  EXPECT_EQ(stroke.size(), moves.size() + 1) << "the press and every move";
  EXPECT_EQ(turnsOf(stroke, [](const MyPenPos_4CV& p) { return double(p.y); }),
            turnsOf(moves, [](const QPointF& p) { return p.y(); }));
}
