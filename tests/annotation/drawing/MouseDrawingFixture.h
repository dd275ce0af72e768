#pragma once
// Drawing with the mouse through the main view: synthesized button events on the main view,
// the tools switched on through GlobalVar, and a 600 x 400 picture on its canvas, scrolled to
// the middle as the first frame leaves it. Points in these tests are picture points shifted by
// 100: the picture spans (100, 100) to (700, 500), y up, whatever the clip view's size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/LayerScroll.h"
#include "annotation/model/ObjType.h"
#include "app/MainViewController.h"
#include "camera/preview/PreviewController.h"
#include "platform/ui/ColorWell.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "workspace/layout/LayoutController.h"

// One main view for the whole test program: a main view that goes away marks the application
// as quitting.
inline MainViewController& sharedMainView() {
  static MainViewController* view = [] {
    auto* made = new MainViewController;
    made->resize(1280, 800);
    made->show();
    QApplication::processEvents();
    return made;
  }();
  return *view;
}

class MouseDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    main = &sharedMainView();
    GlobalVar& g = GlobalVar::sharedInstance();
    g.isLSideSelected_Mask = g.isLSideSelected_Highlight = g.isLSideSelected_Select = false;
    g.isLSideSelected_Move = g.isLSideSelected_Shape = g.isLSideSelected_Pen = false;
    g.isLSideSelected_Eraser = false;
    g.nLSideSelected_Shape = ObjType_Square;
    g.nLSideSelected_Pen = ObjType_SmoothPen;
    g.nLSideSelected_Pen_DisappearInk = 0;
    g.nLSideSelected_Eraser = 20;
    g.nLSideSelected_LineOption = 6;
    g.indexOfSelectedRotate_Visualizer_backup = 0;
    main->drawing().annotation = AnnotationState();
    main->drawing().annotation.resetAtStartUp();
    main->layout().ColorWell_ColorOption->setColor(QColor(255, 0, 0));

    const int clipW = main->layout().ClipView_RenderPreview_Visualizer->width();
    const int clipH = main->layout().ClipView_RenderPreview_Visualizer->height();
    main->layout().nCurrent_ClipViewW_Visualizer = clipW;
    main->layout().nCurrent_ClipViewH_Visualizer = clipH;
    canvas = canvasFor(clipW, clipH, 600, 400);
    main->preview().ciImageV_RenderPreviewCombineBlack = canvas;
    main->preview().rectRenderStream_Visualizer = canvas.picture;
    showCanvasOneToOne(main->layout().ScrollView_RenderPreview_Visualizer, main->layout().ClipView_RenderPreview_Visualizer,
                       main->layout().ImageView_RenderPreview_Visualizer, canvas.width, canvas.height, clipW, clipH);
    main->drawing().rebuildCanvasLayers(canvas.width, canvas.height);
    origin = main->annotationViewGeometry().scrollOrigin;
  }

  void TearDown() override {
    main->drawing().mouseGestureLost();
    GlobalVar& g = GlobalVar::sharedInstance();
    g.isLSideSelected_Shape = g.isLSideSelected_Pen = g.isLSideSelected_Eraser = false;
    main->layout().View_USide->show();
    main->setCursor(Qt::ArrowCursor);
  }

  // The document point of a test point.
  Point2D doc(QPointF p) const { return {p.x() - 100 + canvas.picture.x, p.y() - 100 + canvas.picture.y}; }
  // The main-view point (origin bottom-left, y up) over a test point.
  QPointF view(QPointF p) const { return {doc(p).x - origin.x, doc(p).y - origin.y}; }

  void send(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons) {
    const QPointF v = view(p);
    const QPointF local(v.x(), main->height() - v.y());
    QMouseEvent event(type, local, main->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(main, &event);
  }
  void press(QPointF p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
  // A drag step is drawn after the events queued before it, as the event loop gets to it.
  void drag(QPointF p) {
    send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(runPostedEvents());
  }
  void release(QPointF p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
  void stroke(std::initializer_list<QPointF> points) {
    auto it = points.begin();
    press(*it);
    for (++it; it != points.end(); ++it) drag(*it);
    release(*(points.end() - 1));
  }

  // The canvas pixel under a test point.
  cv::Vec4b at(const cv::Mat& layer, int x, int y) const {
    const Point2D d = doc(QPointF(x, y));
    return layer.at<cv::Vec4b>(canvas.height - static_cast<int>(d.y), static_cast<int>(d.x));
  }
  static int drawnPixels(const cv::Mat& layer) { return cv::countNonZero(layer.reshape(1)); }

  MainViewController* main = nullptr;
  CanvasGeometry canvas;
  Point2D origin;
};
