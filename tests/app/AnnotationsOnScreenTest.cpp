// The whole program on the simulated document camera: a box is drawn with the mouse on the page,
// then the view is fitted, shown one-to-one, zoomed and turned, or the mouse wheel is turned over
// it. After each change the box must still cover the same place of the page, and the window must
// show it there. With VZ_SCREENSHOT_DIR set, the screen is saved after each step for a person to
// look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QWheelEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <array>
#include <cstdlib>
#include <string>

#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/layers/LayerScroll.h"
#include "annotation/model/ObjType.h"
#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/preview/PreviewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/ImageView.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "support/ProgramStart.h"
#include "workspace/layout/LayoutController.h"

namespace {

struct Fraction {
  double x, y;  // of the picture as taken, from its top-left corner
};

class AnnotationsOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    main = startProgram();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(runEventLoopUntil([&] {
      return !main->layout().ImageView_RenderPreview_Visualizer->picture().image.isNull() && !main->preview().is1stRenderPreview &&
             !matAllPaintObjsLayer.get().empty();
    }));
    settle();
  }

  // Lets a few frames pass, so that the first-render work queued by the last frame is done.
  void settle() const { ASSERT_TRUE(letFramesPass(main)); }

  CanvasGeometry canvas() const { return main->preview().ciImageV_RenderPreviewCombineBlack; }

  // The main view's local point (origin top-left) over a canvas pixel (origin top-left).
  QPointF localOf(double cx, double cy) const {
    const CanvasGeometry c = canvas();
    const ClipOrigin origin = clipViewBoundsOrigin(main->layout().ScrollView_RenderPreview_Visualizer);
    const double vx = cx - origin.x, vy = (c.height - cy) - origin.y;
    return {vx, main->height() - vy};
  }

  // The canvas pixel of a place of the page, by the turn shown now.
  QPointF canvasOf(Fraction f) const {
    const CanvasGeometry c = canvas();
    const double left = c.picture.x, top = c.height - (c.picture.y + c.picture.height);
    const long turn = GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer_backup;
    // The page point in the turned picture, as fractions of the turned picture.
    const Fraction t = turn == 1 ? Fraction{1 - f.y, f.x} : f;
    return {left + t.x * c.picture.width, top + t.y * c.picture.height};
  }

  // Where the box's centre lies on the page now.
  Fraction boxCentreOnPage() const {
    const MyPaintObj& box = *main->drawing().annotation.arrayPaintObjs.at(0);
    const CanvasGeometry c = canvas();
    const double left = c.picture.x, top = c.height - (c.picture.y + c.picture.height);
    const Fraction t{(box.fCX_cv - left) / c.picture.width, (box.fCY_cv - top) / c.picture.height};
    const long turn = GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer_backup;
    return turn == 1 ? Fraction{t.y, 1 - t.x} : t;
  }

  void send(QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, local, main->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(main, &event);
  }

  // One notch of the wheel with the pointer at the main view's local point, delivered as the
  // window system delivers it (and as QTest delivers its keys): to the topmost widget there, as an
  // event from outside, which Qt passes up while nobody takes it.
  void turnWheel(QPointF local, QPoint angleDelta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* under = main->childAt(local.toPoint());
    QWidget* target = under ? under : main;
    const QPointF at = target->mapFrom(main, local);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
  }

  std::array<QScrollArea*, 4> canvasViews() const {
    const LayoutController& l = main->layout();
    return {l.ScrollView_PaintingObjLayer_Visualizer, l.ScrollView_DisappearInkLayer_Visualizer,
            l.ScrollView_AllObjsLayer_Visualizer, l.ScrollView_RenderPreview_Visualizer};
  }

  void drawBox(Fraction from, Fraction to) {
    GlobalVar& g = GlobalVar::sharedInstance();
    g.nLSideSelected_Shape = ObjType_Square;
    g.nLSideSelected_LineOption = 6;
    g.isLSideSelected_Shape = true;
    main->layout().ColorWell_ColorOption->setColor(QColor(255, 0, 0));
    const QPointF a = localOf(canvasOf(from).x(), canvasOf(from).y());
    const QPointF b = localOf(canvasOf(to).x(), canvasOf(to).y());
    send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (a + b) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    g.isLSideSelected_Shape = false;
  }

  // Applies a view change the way the camera menu does and waits until a frame has shown it.
  void change(const std::function<void()>& command) {
    command();
    GlobalVar& g = GlobalVar::sharedInstance();
    ASSERT_TRUE(runEventLoopUntil([&] {
      return g.nPreviewStatus_Visualizer_backup == g.nPreviewStatus_Visualizer &&
             g.indexOfSelectedRotate_Visualizer_backup == g.indexOfSelectedRotate_Visualizer &&
             !main->preview().is1stRenderPreview;
    }));
    settle();
  }

  // The colour the window shows at the box's centre, and a saved screenshot when asked for.
  QColor shownAtBox(const std::string& step) const {
    const MyPaintObj& box = *main->drawing().annotation.arrayPaintObjs.at(0);
    const QPointF local = localOf(box.fCX_cv, box.fCY_cv);
    const QImage window = main->grab().toImage();
    if (const char* dir = std::getenv("VZ_SCREENSHOT_DIR")) {
      QDir().mkpath(dir);
      const QString base = QString::fromUtf8(dir) + "/" + QString::fromStdString(step);
      QGuiApplication::primaryScreen()->grabWindow(0).save(base + "-screen.png");
      window.save(base + "-window.png");
    }
    return window.pixelColor(local.toPoint());
  }

  void expectBoxOnThePage(const std::string& step, Fraction expected) {
    const Fraction now = boxCentreOnPage();
    EXPECT_NEAR(now.x, expected.x, 0.01) << step;
    EXPECT_NEAR(now.y, expected.y, 0.01) << step;
    EXPECT_EQ(shownAtBox(step), QColor(255, 0, 0)) << step;
    const MyPaintObj& box = *main->drawing().annotation.arrayPaintObjs.at(0);
    EXPECT_EQ(box.nStreamW_withBlack, canvas().width) << step;
  }

  MainViewController* main = nullptr;
};

void post(const std::string& name) { platform::NotificationCenter::defaultCenter().post(name, {}); }

}  // namespace

TEST_F(AnnotationsOnScreen, ABoxDrawnOnThePageStaysOnItThroughFitOneToOneZoomAndTurn) {
  drawBox({0.40, 0.42}, {0.52, 0.56});
  ASSERT_EQ(main->drawing().annotation.arrayPaintObjs.size(), 1u);
  const Fraction drawn = boxCentreOnPage();
  EXPECT_NEAR(drawn.x, 0.46, 0.01);
  EXPECT_NEAR(drawn.y, 0.49, 0.01);
  settle();
  expectBoxOnThePage("1-drawn", drawn);

  change([] { post("event_MenuV_1by1"); });
  expectBoxOnThePage("2-one-to-one", drawn);
  change([] { post("event_MenuV_ZoomIn"); });
  expectBoxOnThePage("3-zoom-in", drawn);
  change([] { post("event_MenuV_Fit"); });
  expectBoxOnThePage("4-fit", drawn);
  change([] { GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer = 1; });
  expectBoxOnThePage("5-turned", drawn);
  change([] { post("event_MenuV_ZoomIn"); });
  expectBoxOnThePage("6-turned-zoom-in", drawn);
  change([] { GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer = 0; });
  expectBoxOnThePage("7-turned-back", drawn);
}

// The wheel has no job over the picture, nor have the arrow and page keys: turned up, down and
// sideways (also with Alt, which turns a vertical wheel sideways), or pressed after a click on the
// picture, they move neither the picture nor any layer, so the box stays on its place of the page
// and a stroke drawn afterwards shows under the pointer that drew it.
TEST_F(AnnotationsOnScreen, TheWheelAndTheKeysMoveNeitherThePictureNorWhatIsDrawnOnIt) {
  drawBox({0.40, 0.42}, {0.52, 0.56});
  ASSERT_EQ(main->drawing().annotation.arrayPaintObjs.size(), 1u);
  const Fraction drawn = boxCentreOnPage();
  settle();
  std::vector<ClipOrigin> before;
  for (QScrollArea* view : canvasViews()) before.push_back(clipViewBoundsOrigin(view));
  const auto expectNoViewMoved = [&](const std::string& step) {
    const std::array<QScrollArea*, 4> views = canvasViews();
    for (std::size_t v = 0; v < views.size(); ++v) {
      const ClipOrigin now = clipViewBoundsOrigin(views[v]);
      EXPECT_EQ(now.x, before[v].x) << step << ", view " << v;
      EXPECT_EQ(now.y, before[v].y) << step << ", view " << v;
    }
  };

  const struct {
    const char* name;
    QPoint angleDelta;
    Qt::KeyboardModifiers modifiers;
    int notches;
  } turns[] = {{"down", {0, -120}, Qt::NoModifier, 3}, {"up", {0, 120}, Qt::NoModifier, 5},
               {"left", {120, 0}, Qt::NoModifier, 4},  {"right", {-120, 0}, Qt::NoModifier, 9},
               {"alt-down", {0, -120}, Qt::AltModifier, 2}};
  const QPointF over = localOf(canvasOf({0.65, 0.30}).x(), canvasOf({0.65, 0.30}).y());
  for (const auto& turn : turns) {
    for (int i = 0; i < turn.notches; ++i) turnWheel(over, turn.angleDelta, turn.modifiers);
    expectNoViewMoved(std::string("wheel ") + turn.name);
  }

  // A click on the picture with no tool on, then the keys that scroll a view that has the focus.
  QWidget* under = main->childAt(over.toPoint());
  ASSERT_NE(under, nullptr);
  QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(main, over).toPoint());
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_End, Qt::Key_Up, Qt::Key_Home}) {
    QTest::keyClick(main->window()->windowHandle(), key);
    expectNoViewMoved("key " + QKeySequence(key).toString().toStdString());
  }
  settle();
  expectBoxOnThePage("8-after-the-wheel-and-the-keys", drawn);

  // A pen stroke across the page below the box: its ink lies under the pointer.
  GlobalVar& g = GlobalVar::sharedInstance();
  g.nLSideSelected_Pen = ObjType_SmoothPen;
  g.nLSideSelected_LineOption = 6;
  g.isLSideSelected_Pen = true;
  main->layout().ColorWell_ColorOption->setColor(QColor(0, 255, 0));
  const QPointF from = localOf(canvasOf({0.30, 0.75}).x(), canvasOf({0.30, 0.75}).y());
  const QPointF to = localOf(canvasOf({0.60, 0.75}).x(), canvasOf({0.60, 0.75}).y());
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  for (int i = 1; i <= 10; ++i) send(QEvent::MouseMove, from + (to - from) * i / 10, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  g.isLSideSelected_Pen = false;
  ASSERT_EQ(main->drawing().annotation.arrayPaintObjs.size(), 2u);
  settle();
  const QImage window = main->grab().toImage();
  for (const double along : {0.25, 0.5, 0.75})
    EXPECT_EQ(window.pixelColor((from + (to - from) * along).toPoint()), QColor(0, 255, 0)) << along;
}
