// One drag step of a shape, a band, a move or scale of the selection, or a mask or spotlight box
// clears, converts and repaints only what was drawn before and is drawn now, and what it shows
// is exactly what drawing the same thing alone on a whole new layer shows. An eraser step and
// the commit at a release convert and repaint only what they changed of the committed
// annotations, and their view shows exactly the whole layer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <algorithm>
#include <functional>
#include <opencv2/imgproc.hpp>

#include "MouseDrawingFixture.h"
#include "annotation/layers/CommittedAnnotations.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/model/ObjType.h"
#include "annotation/overlays/OverlayController.h"
#include "annotation/overlays/OverlayLayer.h"
#include "annotation/raster/ShapeDrawing.h"
#include "annotation/selection/SelectionDrawing.h"
#include "camera/preview/PreviewCanvasView.h"
#include "platform/ui/ImageView.h"

namespace {

// A layer's displayable image made the plain way: the whole layer, converted by Qt.
QImage wholeImage(const cv::Mat& layer) {
  const QImage straight(layer.data, layer.cols, layer.rows, static_cast<qsizetype>(layer.step[0]),
                        QImage::Format_RGBA8888);
  return straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The pixels of a 32-bit image, not copied.
cv::Mat pixelsOf(const QImage& image) {
  return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                 static_cast<std::size_t>(image.bytesPerLine()));
}

bool showsNothing(const QImage& image) {
  cv::Mat alpha;
  cv::extractChannel(pixelsOf(image), alpha, Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 3 : 0);  // ARGB32 words
  return cv::countNonZero(alpha) == 0;
}

// 255 where two images of one size differ in any channel: their pixels compared as whole words.
cv::Mat differences(const QImage& a, const QImage& b) {
  const auto words = [](const QImage& image) {
    return cv::Mat(image.height(), image.width(), CV_32S, const_cast<uchar*>(image.constBits()),
                   static_cast<std::size_t>(image.bytesPerLine()));
  };
  cv::Mat out;
  cv::compare(words(a), words(b), out, cv::CMP_NE);
  return out;
}

cv::Mat maskOf(const QRegion& region, cv::Size size) {
  cv::Mat mask(size, CV_8U, cv::Scalar(0));
  for (const QRect& r : region) mask(cv::Rect(r.x(), r.y(), r.width(), r.height()) & cv::Rect({}, size)).setTo(255);
  return mask;
}

// The regions a layer view is asked to paint, and those other widgets meanwhile painted or left
// by moving (the spinner turning, a bar sliding, the box's controls following it), in the view's
// coordinates: where those lie over the view, it is painted again whatever it changed.
class PaintWatch : public QObject {
 public:
  // `stack`: the widgets painted together with the view wherever it changes (the canvas views,
  // their scroll views and the layers fixed over them).
  PaintWatch(QWidget* view, std::vector<QWidget*> stack) : view_(view), stack_(std::move(stack)) {
    qApp->installEventFilter(this);
  }
  ~PaintWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->window() != view_->window()) return false;
    const QEvent::Type type = event->type();
    if (widget == view_) {
      if (type == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
      return false;
    }
    if (isInStack(widget)) {
      // Another layer shown or hidden (the painting-object layer emptied at a release) has all
      // that lies beneath it painted again.
      if (type == QEvent::Show || type == QEvent::Hide)
        others += inView(widget->parentWidget(), QRegion(widget->geometry()));
      return false;
    }
    // Another widget moved, resized, shown, hidden or deleted leaves its old place to be painted
    // again.
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide ||
        type == QEvent::DeferredDelete || type == QEvent::Destroy) {
      QRect old = widget->geometry();
      if (type == QEvent::Move) old.moveTopLeft(static_cast<QMoveEvent*>(event)->oldPos());
      if (type == QEvent::Resize) old.setSize(static_cast<QResizeEvent*>(event)->oldSize());
      for (const QRect& r : {old, widget->geometry()}) others += inView(widget->parentWidget(), QRegion(r));
      return false;
    }
    if (type != QEvent::Paint) return false;
    others += inView(widget, static_cast<QPaintEvent*>(event)->region());
    return false;
  }
  // What was painted of the view beyond `changed` and beyond what others' paints reached.
  QRegion beyond(const QRegion& changed) const { return painted.subtracted(changed).subtracted(others); }

  QRegion painted, others;

 private:
  bool isInStack(QWidget* widget) const {
    return widget == view_ || std::find(stack_.begin(), stack_.end(), widget) != stack_.end();
  }
  // A region of `widget` (none: the window) in the view's coordinates.
  QRegion inView(const QWidget* widget, const QRegion& region) const {
    const QPoint at = widget ? widget->mapTo(view_->window(), QPoint()) : QPoint();
    return region.translated(at - view_->mapTo(view_->window(), QPoint()));
  }

  QWidget* view_;
  std::vector<QWidget*> stack_;
};

// Every drawn pixel of a step, and a little room around it: the tiles a step may clear, convert
// and repaint lie within this reach of what was drawn before or is drawn now.
constexpr int kReach = 2 * LayerRegion::kTile;

// What a layer view showed before a step.
struct Before {
  QImage image;  // a copy of its pixels
  qint64 key = 0;
  bool hidden = false;
};

class DragSteps : public MouseDrawing {
 protected:
  static Before before(platform::ImageView* view, const QImage& shown) {
    QApplication::processEvents();
    return {shown.copy(), shown.cacheKey(), view->hiddenWhileClear()};
  }

  // Checks what one layer view shows after a step against the layer drawn anew as `expected`:
  // its image and the view's are that layer's whole conversion, and the view hides exactly when
  // nothing shows. A step converts once: the area it converted and repainted holds every pixel
  // that differs from the image shown before, and nothing farther than kReach from a pixel drawn
  // (other than the layer's `background`) before or now. (A release may convert twice, clearing
  // then drawing the selection: only what it shows is checked.)
  // `reached`, when given: the pixels the step itself drew or erased, beside those it changed;
  // the converted area is then held to them instead of to all that is drawn before or now.
  static void checkStep(platform::ImageView* view, const QImage& shown, const LayerImageStep& step,
                        const cv::Mat& expected, const Before& was, const PaintWatch& watch, bool dragStep,
                        const cv::Scalar& background = cv::Scalar::all(0), const cv::Mat& reached = cv::Mat()) {
    const QImage whole = wholeImage(expected);
    ASSERT_EQ(shown.size(), whole.size());
    EXPECT_TRUE(shown == whole) << "the shown image is not the whole layer drawn anew";
    EXPECT_TRUE(view->image().toImage() == whole) << "the view does not show it";
    const bool nothingShows = showsNothing(whole);
    EXPECT_EQ(view->hiddenWhileClear(), nothingShows);
    if (!dragStep) return;
    ASSERT_NE(shown.cacheKey(), was.key) << "the step drew nothing";
    // (The first image of a new layer is compared with none; the view, hidden while its layer
    // was clear, is shown whole then anyway.)
    ASSERT_TRUE(step.previousKey == was.key || (step.previousKey == 0 && was.hidden))
        << "converted more than once";
    ASSERT_EQ(was.image.size(), whole.size());
    const cv::Size size(whole.width(), whole.height());
    const cv::Mat changed = maskOf(step.changed, size);
    EXPECT_EQ(cv::countNonZero(differences(was.image, whole) & ~changed), 0) << "a changed pixel left out";
    const QImage plain = wholeImage(cv::Mat(size, CV_8UC4, background));
    const cv::Mat drawn = reached.empty() ? (differences(was.image, plain) | differences(whole, plain))
                                          : (reached | differences(was.image, whole));
    // Distance along the axes (the larger of the two) to the nearest drawn pixel, looked at only
    // around what was converted: a drawn pixel farther off is too far for any of it.
    const QRect c = step.changed.boundingRect().adjusted(-kReach - 1, -kReach - 1, kReach + 1, kReach + 1);
    const cv::Rect around = cv::Rect(c.x(), c.y(), c.width(), c.height()) & cv::Rect({}, size);
    cv::Mat distance;
    cv::distanceTransform(~drawn(around), distance, cv::DIST_C, 3);
    EXPECT_EQ(cv::countNonZero(changed(around) & (distance > kReach)), 0) << "converted far from anything drawn";
    // Shown before and after: only the changed area is painted again.
    if (!was.hidden && !nothingShows) {
      const QRect b = watch.beyond(step.changed).boundingRect();
      EXPECT_TRUE(b.isEmpty()) << "painted beyond the change: " << b.x() << "," << b.y() << " " << b.width() << "x"
                               << b.height();
    }
  }

  // A step refused (a place the selection may not go): nothing converted, nothing painted.
  static void checkRefused(const QImage& shown, const Before& was, const PaintWatch& watch) {
    EXPECT_EQ(shown.cacheKey(), was.key);
    EXPECT_TRUE(shown == was.image);
    EXPECT_TRUE(watch.beyond(QRegion()).isEmpty()) << "painted with nothing changed";
  }

  // `expectedAfter` is asked after the step, from the state the step left.
  // No expectation: the step is to be refused.
  void paintingStep(const std::function<void()>& act, const std::function<cv::Mat()>& expectedAfter,
                    bool dragStep = true) {
    platform::ImageView* view = main->layout().ImageView_PaintingObjLayer_Visualizer;
    const Before was = before(view, main->drawing().nsImage_PaintingObjLayer_Visualizer);
    PaintWatch watch(view, canvasStack());
    act();
    QApplication::processEvents();
    if (!expectedAfter) {
      checkRefused(main->drawing().nsImage_PaintingObjLayer_Visualizer, was, watch);
      return;
    }
    checkStep(view, main->drawing().nsImage_PaintingObjLayer_Visualizer, main->drawing().m_PaintingObjImageStep,
              expectedAfter(), was, watch, dragStep);
  }
  void releaseStep(QPointF at, const std::function<cv::Mat()>& expectedAfter) {
    paintingStep([&] { release(at); }, expectedAfter, false);
  }
  // The painting-object layer holding only what `draw` draws.
  std::function<cv::Mat()> paintingLayerWith(std::function<void(cv::Mat&)> draw) const {
    return [this, draw] {
      cv::Mat layer(canvas.height, canvas.width, CV_8UC4, cv::Scalar::all(0));
      if (draw) draw(layer);
      return layer;
    };
  }
  std::function<cv::Mat()> shapeAlone(const MyPaintObjRef& shape) const {
    return paintingLayerWith([&shape](cv::Mat& l) { drawShapeObj(l, *shape); });
  }

  // One step on the committed annotations (an eraser event, or a release that commits): what
  // their view shows is the whole layer as it now stands, converted the plain way, and the step
  // is held to what a drag step is (it converts them once). `reached` as for checkStep.
  void committedStep(const std::function<void()>& act, const std::function<cv::Mat()>& reached = nullptr) {
    platform::ImageView* view = main->layout().ImageView_AllObjsLayer_Visualizer;
    const Before was = before(view, main->drawing().nsImage_AllObjsLayer_Visualizer);
    PaintWatch watch(view, canvasStack());
    act();
    QApplication::processEvents();
    checkStep(view, main->drawing().nsImage_AllObjsLayer_Visualizer, main->drawing().m_AllObjsImageStep,
              matAllPaintObjsLayer.get().clone(), was, watch, true, cv::Scalar::all(0),
              reached ? reached() : cv::Mat());
  }
  // Nothing happened to the committed annotations: nothing converted, nothing painted.
  void committedUntouched(const std::function<void()>& act) {
    platform::ImageView* view = main->layout().ImageView_AllObjsLayer_Visualizer;
    const Before was = before(view, main->drawing().nsImage_AllObjsLayer_Visualizer);
    PaintWatch watch(view, canvasStack());
    act();
    QApplication::processEvents();
    EXPECT_EQ(main->drawing().nsImage_AllObjsLayer_Visualizer.get().cacheKey(), was.key);
    EXPECT_TRUE(watch.beyond(QRegion()).isEmpty()) << "painted with nothing changed";
  }
  // The pixels the newest eraser sample reached, drawn the plain way: its disc, and the line from
  // the sample before it (a press has none).
  cv::Mat eraserReach() const {
    const auto& objs = main->drawing().annotation.arrayPaintObjs;
    cv::Mat mask(canvas.height, canvas.width, CV_8U, cv::Scalar(0));
    const MyPaintObj& s = *objs.back();
    const cv::Point centre(static_cast<int>(s.fEraserCX_cv), static_cast<int>(s.fEraserCY_cv));
    cv::circle(mask, centre, static_cast<int>(s.nEraserValue / 2), cv::Scalar(255), cv::FILLED);
    if (!s.isMouseDown_Pen && objs.size() > 1) {
      const MyPaintObj& p = *objs[objs.size() - 2];
      const cv::Point from(static_cast<int>(p.fEraserCX_cv), static_cast<int>(p.fEraserCY_cv));
      cv::line(mask, from, centre, cv::Scalar(255), static_cast<int>(s.nEraserValue));
    }
    return mask;
  }
  // The committed list drawn on a new layer, object after object.
  cv::Mat committedFromScratch() const {
    cv::Mat layer(canvas.height, canvas.width, CV_8UC4, cv::Scalar::all(0));
    CatmullRomSpline spline;
    Point2D previous;
    for (const auto& obj : main->drawing().annotation.arrayPaintObjs)
      drawCommittedObj(layer, *obj, spline, 5000, previous);
    return layer;
  }
  // A filled rectangle and a smooth stroke across it, committed.
  void commitSomeObjects() {
    GlobalVar& g = GlobalVar::sharedInstance();
    g.isLSideSelected_Shape = true;
    g.nLSideSelected_Shape = ObjType_Square;
    stroke({{200, 200}, {450, 380}});
    g.isLSideSelected_Shape = false;
    g.isLSideSelected_Pen = true;
    stroke({{150, 420}, {300, 300}, {500, 350}, {650, 150}});
    g.isLSideSelected_Pen = false;
    ASSERT_EQ(main->drawing().annotation.arrayPaintObjs.size(), 2u);
  }

  std::vector<QWidget*> canvasStack() const {
    const LayoutController& l = main->layout();
    std::vector<QWidget*> stack = {
        l.ImageView_RenderPreview_Visualizer,     l.ImageView_AllObjsLayer_Visualizer,
        l.ImageView_DisappearInkLayer_Visualizer, l.ImageView_PaintingObjLayer_Visualizer,
        l.ImageView_GridLinesLayer_Visualizer,    l.ImageView_MaskHighlightLayer_Visualizer};
    for (QScrollArea* s : {l.ScrollView_RenderPreview_Visualizer, l.ScrollView_AllObjsLayer_Visualizer,
                           l.ScrollView_DisappearInkLayer_Visualizer,
                           l.ScrollView_PaintingObjLayer_Visualizer}) {
      stack.push_back(s);
      stack.push_back(s->viewport());
    }
    return stack;
  }

  // Main-view points, origin bottom-left, as the overlays take them.
  void sendAt(QEvent::Type type, QPointF v, Qt::MouseButton button, Qt::MouseButtons buttons) {
    const QPointF local(v.x(), main->height() - v.y());
    QMouseEvent event(type, local, main->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(main, &event);
  }
};

struct Step {
  const char* what;
  QPointF to;
};

// From a press at (300, 300): growing, shrinking, across the press point, out of the picture
// (nothing drawn: the shape keeps its last point inside) and back in at the far corner.
const Step kSteps[] = {{"grows", {400, 360}},
                       {"grows more", {560, 470}},
                       {"shrinks", {340, 320}},
                       {"crosses the press point", {220, 230}},
                       {"leaves the picture", {750, 250}},
                       {"comes back far away", {130, 480}}};

}  // namespace

TEST_F(DragSteps, AShapeStepConvertsAndRepaintsOnlyWhatItCoveredBeforeAndCoversNow) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.isLSideSelected_Shape = true;
  g.nLSideSelected_LineOption = 9;
  for (long kind = ObjType_SquareLine; kind <= ObjType_DoubleArrow; ++kind) {
    SCOPED_TRACE(kind);
    g.nLSideSelected_Shape = kind;
    const MyPaintObjRef* shape = &main->drawing().annotation.myPaintingObj;
    press({300, 300});
    for (const Step& step : kSteps) {
      SCOPED_TRACE(step.what);
      if (step.to.x() > 700)
        paintingStep([&] { drag(step.to); }, nullptr);
      else
        paintingStep([&] { drag(step.to); }, shapeAlone(*shape));
    }
    releaseStep({130, 480}, paintingLayerWith(nullptr));
    // The next shape's first step, on the layer just cleared.
    press({500, 200});
    paintingStep([&] { drag({560, 260}); }, shapeAlone(*shape));
    releaseStep({560, 260}, paintingLayerWith(nullptr));
  }
}

TEST_F(DragSteps, ABandStepConvertsAndRepaintsOnlyWhatItCoveredBeforeAndCoversNow) {
  GlobalVar::sharedInstance().isLSideSelected_Select = true;
  const AnnotationState& a = main->drawing().annotation;
  press({300, 300});
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    if (step.to.x() > 700)
      paintingStep([&] { drag(step.to); }, nullptr);
    else
      paintingStep([&] { drag(step.to); },
                   paintingLayerWith([&](cv::Mat& l) { drawSelectionBand(l, *a.mySelectRange); }));
  }
  releaseStep({130, 480}, paintingLayerWith(nullptr));
}

TEST_F(DragSteps, MovingAndScalingTheSelectionConvertAndRepaintOnlyWhatTheyChanged) {
  GlobalVar& g = GlobalVar::sharedInstance();
  const AnnotationState& a = main->drawing().annotation;
  for (long kind : {ObjType_SquareLine, ObjType_Round, ObjType_TriangleLine, ObjType_DoubleArrow}) {
    SCOPED_TRACE(kind);
    main->drawing().annotation = AnnotationState();
    main->drawing().annotation.resetAtStartUp();
    g.isLSideSelected_Select = false;
    g.isLSideSelected_Shape = true;
    g.nLSideSelected_Shape = kind;
    stroke({{250, 250}, {350, 330}});
    g.isLSideSelected_Shape = false;
    g.isLSideSelected_Select = true;
    press({120, 120});
    drag({480, 420});
    const auto withFrame = paintingLayerWith([&](cv::Mat& l) {
      if (a.mySelectPaintObj) drawSelectedShapeWithFrame(l, *a.mySelectPaintObj);
    });
    releaseStep({480, 420}, withFrame);
    ASSERT_TRUE(a.isSelectedPaintObj_Visualizer);

    // Pressed inside the box away from the handles: each step moves the shape's centre; one that
    // would take it past the picture's edge is refused.
    main->drawing().mouseMoved(view({300, 280}));
    ASSERT_TRUE(a.isPosIn_SelectedPaintObj);
    press({300, 280});
    for (QPointF to : {QPointF(320, 290), QPointF(450, 400), QPointF(300, 250)}) {
      SCOPED_TRACE(to.x());
      paintingStep([&] { drag(to); }, shapeAlone(a.mySelectPaintObj));
    }
    paintingStep([&] { drag({695, 495}); }, nullptr);
    releaseStep({695, 495}, withFrame);

    // Pulling the last handle: larger, smaller, across the fixed point; out of the picture refused.
    const MyPaintObj& s = *a.mySelectPaintObj;
    const bool box = kind == ObjType_SquareLine || kind == ObjType_Round;
    const float hx = box ? s.fP3x_cv : s.fApex2x_cv, hy = box ? s.fP3y_cv : s.fApex2y_cv;
    const QPointF handle(hx - canvas.picture.x + 100, canvas.height - hy - canvas.picture.y + 100);
    main->drawing().mouseMoved(view(handle));
    ASSERT_TRUE(a.isPosIn_SelectedPaintObj_P2 || a.isPosIn_SelectedPaintObj_P3);
    press(handle);
    for (QPointF to : {QPointF(420, 300), QPointF(300, 260), QPointF(120, 480)}) {
      SCOPED_TRACE(to.x());
      paintingStep([&] { drag(to); }, shapeAlone(a.mySelectPaintObj));
    }
    paintingStep([&] { drag({760, 40}); }, nullptr);
    releaseStep({760, 40}, withFrame);
  }
}

TEST_F(DragSteps, MaskAndSpotlightBoxStepsConvertAndRepaintOnlyWhatTheBoxCoveredBeforeAndCoversNow) {
  GlobalVar& g = GlobalVar::sharedInstance();
  OverlayController& overlays = main->overlays();
  platform::ImageView* view = main->layout().ImageView_MaskHighlightLayer_Visualizer;
  const int w = main->layout().nCurrent_ClipViewW_Visualizer, h = main->layout().nCurrent_ClipViewH_Visualizer;
  struct Case {
    long code;
    bool spotlight;
  };
  for (const Case c : {Case{ObjType_Mask, false}, Case{ObjType_MaskTransparent, false},
                       Case{ObjType_HighlightCircleTransparent, true}, Case{ObjType_HighlightRectBlack, true}}) {
    SCOPED_TRACE(c.code);
    (c.spotlight ? g.isLSideSelected_Highlight : g.isLSideSelected_Mask) = true;
    (c.spotlight ? g.nLSideSelected_Highlight : g.nLSideSelected_Mask) = c.code;
    AnnotationState& a = main->drawing().annotation;
    MyPaintObjRef& box = c.spotlight ? a.myHighlightObj : a.myMaskObj;
    box.reset();
    c.spotlight ? overlays.prepareHighlightObj() : overlays.prepareMaskObj();
    c.spotlight ? overlays.update_HighlightDisplay() : overlays.update_MaskDisplay();
    // The layer drawn anew, the plain way, from the box as the step left it.
    const auto expected = [&] {
      const double veil = c.code == ObjType_HighlightRectBlack ? 255 : 179;
      cv::Mat layer(h, w, CV_8UC4, c.spotlight ? cv::Scalar(0, 0, 0, veil) : cv::Scalar::all(0));
      const cv::Scalar colour =
          c.spotlight ? cv::Scalar::all(0) : cv::Scalar(0, 0, 0, c.code == ObjType_Mask ? 255 : 179);
      const auto at = [](float x, float y) { return cv::Point(static_cast<int>(x), static_cast<int>(y)); };
      if (c.code == ObjType_HighlightCircleTransparent)
        cv::ellipse(layer, at(box->fMH_CX_cv, box->fMH_CY_cv), at(box->fMH_AL, box->fMH_AS), 0, 0, 360, colour,
                    cv::FILLED, cv::LINE_8);
      else
        cv::rectangle(layer, at(box->fMH_minX_cv, box->fMH_minY_cv), at(box->fMH_maxX_cv, box->fMH_maxY_cv), colour,
                      cv::FILLED, cv::LINE_8);
      return layer;
    };
    const cv::Scalar background = c.spotlight ? spotlightBackground(true, c.code) : cv::Scalar::all(0);
    const auto step = [&](QEvent::Type type, QPointF at) {
      const Before was = before(view, main->drawing().nsImage_MaskHighlightLayer_Visualizer);
      PaintWatch watch(view, canvasStack());
      sendAt(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
             type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
      QApplication::processEvents();
      checkStep(view, main->drawing().nsImage_MaskHighlightLayer_Visualizer,
                main->drawing().m_MaskHighlightImageStep, expected(), was, watch, type == QEvent::MouseMove,
                background);
    };
    step(QEvent::MouseButtonPress, {w / 2.0, h / 2.0});  // inside the box: a move
    for (QPointF to : {QPointF(w / 2.0 + 40, h / 2.0 + 25), QPointF(200, 180), QPointF(-50, h + 80.0),
                       QPointF(w - 170.0, 175)})
      step(QEvent::MouseMove, to);
    step(QEvent::MouseButtonRelease, {w - 170.0, 175});
    // The handle below the box's lower right corner: a scale, larger then smaller.
    const double below = c.code == ObjType_HighlightCircleTransparent ? 5 : 25;  // the circle's handle sits higher
    const QPointF handle(box->fMH_maxX_oc - 20, box->fMH_minY_oc - below);
    step(QEvent::MouseButtonPress, handle);
    ASSERT_TRUE(c.spotlight ? a.isMouseDown_HighlightScale_Visualizer : a.isMouseDown_MaskScale_Visualizer);
    for (QPointF to : {handle + QPointF(60, -40), handle + QPointF(-200, 150)}) step(QEvent::MouseMove, to);
    step(QEvent::MouseButtonRelease, handle + QPointF(-200, 150));

    (c.spotlight ? g.isLSideSelected_Highlight : g.isLSideSelected_Mask) = false;
    c.spotlight ? overlays.update_HighlightDisplay() : overlays.update_MaskDisplay();
    EXPECT_TRUE(view->hiddenWhileClear());
  }
}

TEST_F(DragSteps, AnEraserStepConvertsAndRepaintsOnlyWhatItReachedAndShowsTheWholeLayer) {
  commitSomeObjects();
  GlobalVar::sharedInstance().isLSideSelected_Eraser = true;
  // The pointer over the picture shows the eraser's outline, which then follows every step.
  main->drawing().mouseMoved(view({250, 300}));
  // Across the rectangle and the stroke, over nothing, out of the picture (no step) and back in
  // far away (a line from the last point inside), then the release.
  committedStep([&] { press({250, 300}); }, [&] { return eraserReach(); });
  const Step steps[] = {{"along the rectangle", {300, 305}},
                        {"across the stroke", {380, 250}},
                        {"over nothing", {600, 460}},
                        {"back over the rectangle", {330, 350}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    committedStep([&] { drag(step.to); }, [&] { return eraserReach(); });
  }
  committedUntouched([&] { drag({750, 300}); });
  committedStep([&] { drag({420, 220}); }, [&] { return eraserReach(); });
  committedStep([&] { release({430, 230}); }, [&] { return eraserReach(); });
  // The erasures stay on the layer as they were painted, and cut what the list holds.
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 300, 305)[3], 0);
  EXPECT_EQ(at(matAllPaintObjsLayer.get(), 440, 370)[3], 255);
}

TEST_F(DragSteps, ALayerErasedToNothingHidesItsView) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.isLSideSelected_Shape = true;
  g.nLSideSelected_Shape = ObjType_Square;
  stroke({{300, 300}, {330, 320}});
  g.isLSideSelected_Shape = false;
  ASSERT_FALSE(main->layout().ImageView_AllObjsLayer_Visualizer->hiddenWhileClear());
  g.isLSideSelected_Eraser = true;
  g.nLSideSelected_Eraser = 33;
  main->drawing().mouseMoved(view({280, 280}));
  // Rows 10 pixels apart, well past every side of the square: the last one takes what is left.
  committedStep([&] { press({280, 280}); }, [&] { return eraserReach(); });
  for (int y = 280; y <= 340; y += 10)
    for (int x : {280, 350}) committedStep([&] { drag({static_cast<double>(x), static_cast<double>(y)}); },
                                           [&] { return eraserReach(); });
  EXPECT_EQ(cv::countNonZero(matAllPaintObjsLayer.get().reshape(1)), 0) << "something of the square is left";
  EXPECT_TRUE(main->layout().ImageView_AllObjsLayer_Visualizer->hiddenWhileClear());
  committedStep([&] { release({350, 340}); }, [&] { return eraserReach(); });
  EXPECT_TRUE(main->layout().ImageView_AllObjsLayer_Visualizer->hiddenWhileClear());
}

TEST_F(DragSteps, AnEraserOnTheEmptyLayerOfANewCanvasConvertsOnlyWhatItReached) {
  GlobalVar::sharedInstance().isLSideSelected_Eraser = true;
  main->drawing().mouseMoved(view({300, 300}));
  committedStep([&] { press({300, 300}); }, [&] { return eraserReach(); });
  committedStep([&] { drag({340, 320}); }, [&] { return eraserReach(); });
  EXPECT_TRUE(main->layout().ImageView_AllObjsLayer_Visualizer->hiddenWhileClear());
}

TEST_F(DragSteps, ACommitConvertsAndRepaintsOnlyWhatTheNewObjectCovers) {
  GlobalVar& g = GlobalVar::sharedInstance();
  struct Case {
    const char* what;
    long shape;  // 0: a pen of kind `pen`
    long pen;
  };
  const Case cases[] = {{"rectangle", ObjType_SquareLine, 0},  {"filled ellipse", ObjType_Round, 0},
                        {"triangle", ObjType_TriangleLine, 0}, {"double arrow", ObjType_DoubleArrow, 0},
                        {"smooth pen", 0, ObjType_SmoothPen},   {"highlighter", 0, ObjType_HighlighterPen}};
  const QColor colours[] = {QColor(0, 0, 255), QColor(0, 160, 0), QColor(255, 160, 0)};
  commitSomeObjects();
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.isLSideSelected_Shape = c.shape != 0;
    g.isLSideSelected_Pen = c.shape == 0;
    g.nLSideSelected_Shape = c.shape;
    g.nLSideSelected_Pen = c.pen;
    main->layout().ColorWell_ColorOption->setColor(colours[i % 3]);
    // Each in a place of its own beside the objects already there, so that all it draws changes.
    const QPointF from(470 + (i % 2) * 115, 110 + (i / 2) * 130);
    ++i;
    press(from);
    drag(from + QPointF(60, 30));
    drag(from + QPointF(100, 110));
    // A release converts the committed annotations once: it is held to what a drag step is, and
    // to the pixels it changed.
    committedStep([&] { release(from + QPointF(100, 110)); },
                  [&] { return cv::Mat(canvas.height, canvas.width, CV_8U, cv::Scalar(0)); });
    EXPECT_EQ(cv::norm(matAllPaintObjsLayer.get(), committedFromScratch(), cv::NORM_INF), 0)
        << "the layer is not the list drawn anew";
  }
}

TEST_F(DragSteps, TheFirstCommitAfterAnErasureDrawsEverythingAgainButConvertsOnlyWhatIsDrawn) {
  GlobalVar& g = GlobalVar::sharedInstance();
  commitSomeObjects();
  g.isLSideSelected_Eraser = true;
  stroke({{260, 260}, {300, 300}, {380, 320}});
  g.isLSideSelected_Eraser = false;
  g.isLSideSelected_Shape = true;
  g.nLSideSelected_Shape = ObjType_RoundLine;
  press({520, 180});
  drag({660, 420});
  // The live eraser's edges give way to the replay's: the layer is the list drawn anew.
  committedStep([&] { release({660, 420}); });
  EXPECT_EQ(cv::norm(matAllPaintObjsLayer.get(), committedFromScratch(), cv::NORM_INF), 0);
}
