#include <gtest/gtest.h>

#include <QEvent>
#include <QPaintEvent>
#include <QScrollArea>
#include <map>
#include <vector>

#include "camera/preview/FramePathFixture.h"
#include "camera/preview/PreviewController.h"
#include "platform/ui/ImageView.h"
#include "support/EventLoop.h"
#include "workspace/layout/LayoutController.h"

namespace {

const cv::Scalar kRed(0, 0, 255), kBlue(255, 0, 0);

// Counts the paint events every widget of a window receives, and the rectangles they ask for.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* window) {
    watch(window);
    for (QWidget* child : window->findChildren<QWidget*>()) watch(child);
  }
  int paints(QObject* widget) const {
    const auto it = counts_.find(widget);
    return it == counts_.end() ? 0 : it->second;
  }
  const std::vector<QRect>& rects(QObject* widget) { return rects_[widget]; }
  std::vector<QWidget*> painted() const {
    std::vector<QWidget*> widgets;
    for (const auto& [widget, count] : counts_)
      if (count > 0) widgets.push_back(static_cast<QWidget*>(widget));
    return widgets;
  }
  void reset() {
    counts_.clear();
    rects_.clear();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++counts_[watched];
      rects_[watched].push_back(static_cast<QPaintEvent*>(event)->rect());
    }
    return false;
  }

 private:
  void watch(QWidget* widget) { widget->installEventFilter(this); }
  std::map<QObject*, int> counts_;
  std::map<QObject*, std::vector<QRect>> rects_;
};

class FrameRepaint : public FramePathFixture {
 protected:
  PreviewCanvasView* canvasView() { return view->layout().ImageView_RenderPreview_Visualizer; }

  // Hands a main frame in and waits until the canvas has painted it.
  void deliverAndPaint(PaintCounter& counter, const std::shared_ptr<platform::media::SampleBuffer>& sample) {
    const int before = counter.paints(canvasView());
    deliver(sample);
    ASSERT_TRUE(runEventLoopUntil([&] { return counter.paints(canvasView()) > before; }));
  }

  // Shows the floating PIP view; it is painted once the frames reach it.
  platform::ImageView* shownPipView() {
    platform::ImageView* pip = view->layout().ImageView_VisualizerPIP;
    pip->show();
    return pip;
  }

  // Hands a PIP frame in and waits until the PIP view has painted it.
  void deliverPipAndPaint(PaintCounter& counter, cv::Scalar colour) {
    platform::ImageView* pip = view->layout().ImageView_VisualizerPIP;
    const int before = counter.paints(pip);
    deliverPip(frame(1280, 720, colour));
    ASSERT_TRUE(runEventLoopUntil([&] { return counter.paints(pip) > before; }));
  }

  // The window rectangle of the part of the picture the clip view shows.
  QRect shownPictureInWindow() {
    const QRect picture = canvasView()->pictureRect();
    const QRect inClip = QRect(canvasView()->mapTo(scroll->viewport(), picture.topLeft()), picture.size()) &
                         scroll->viewport()->rect();
    return QRect(scroll->viewport()->mapTo(view, inClip.topLeft()), inClip.size());
  }
};

}  // namespace

// At fit the picture is smaller than the window and letterboxed; the widgets under it (the main
// view, the black view behind the preview, the scroll view and its clip view) and the bars and
// buttons beside it are not repainted for a frame, and the canvas asks only for the picture.
TEST_F(FrameRepaint, AFrameRepaintsOnlyThePictureAndWhatLiesOverIt) {
  configure(1600, 1000, 1920, 1080);
  view->layout().ImageView_VisualizerPIP->hide();
  PaintCounter counter(view);
  deliverAndPaint(counter, frame(1920, 1080, kRed));  // the first render lays out the canvas
  const QRect picture = shownPictureInWindow();
  ASSERT_FALSE(picture.isEmpty());
  ASSERT_LT(picture.height(), 1000);  // letterboxed: the margins are no part of a frame's repaint
  // A loaded machine can deliver the window's own first repaints (its showing, the first
  // layout) after the first frame: frames go in until one paints the canvas alone, which a
  // path that repaints the bars for every frame never reaches.
  const LayoutController& bars = view->layout();
  for (int settling = 0; settling < 10; ++settling) {
    counter.reset();
    deliverAndPaint(counter, frame(1920, 1080, settling % 2 ? kRed : kBlue));
    runPostedEvents();
    if (counter.paints(canvasView()) == 1 && counter.paints(bars.View_USide) == 0 &&
        counter.paints(bars.View_LSide) == 0)
      break;
  }

  counter.reset();
  for (int i = 0; i < 3; ++i) deliverAndPaint(counter, frame(1920, 1080, i % 2 ? kRed : kBlue));

  EXPECT_EQ(counter.paints(canvasView()), 3);
  // The canvas asks for no more than the picture (less where opaque bars cover it).
  for (const QRect& asked : counter.rects(canvasView())) {
    EXPECT_TRUE(canvasView()->pictureRect().contains(asked));
    EXPECT_FALSE(asked.isEmpty());
  }
  const LayoutController& l = view->layout();
  for (QWidget* under : {static_cast<QWidget*>(view), l.View_RenderPreview_Visualizer,
                         static_cast<QWidget*>(l.ScrollView_RenderPreview_Visualizer), l.ClipView_RenderPreview_Visualizer})
    EXPECT_EQ(counter.paints(under), 0) << under->metaObject()->className() << " " << under->objectName().toStdString();
  // The bars over the picture hide it with square backgrounds: nothing in them is repainted.
  for (QWidget* bar : {l.View_USide, l.View_LSide}) {
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(QRect(bar->mapTo(view, QPoint(0, 0)), bar->size()).intersects(picture));
    EXPECT_EQ(counter.paints(bar), 0) << bar->objectName().toStdString();
    for (QWidget* inside : bar->findChildren<QWidget*>())
      EXPECT_EQ(counter.paints(inside), 0) << bar->objectName().toStdString() << " "
                                           << inside->metaObject()->className();
  }
  // Whatever else painted lies over the picture (a layer, a button over it), never beside it.
  for (QWidget* widget : counter.painted()) {
    if (widget == canvasView()) continue;
    const QRect place(widget->mapTo(view, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(place.intersects(picture)) << widget->metaObject()->className() << " "
                                           << widget->objectName().toStdString() << " at "
                                           << place.x() << "," << place.y() << " " << place.width() << "x"
                                           << place.height();
  }
}

// The floating picture-in-picture view lies over the main picture; its frames repaint it alone,
// so the main picture is painted once per main frame, not once per frame of either camera.
TEST_F(FrameRepaint, PipFramesDoNotRepaintTheMainPicture) {
  configure(1600, 1000, 1920, 1080);
  platform::ImageView* pip = shownPipView();
  PaintCounter counter(view);
  deliverAndPaint(counter, frame(1920, 1080, kRed));
  deliverPipAndPaint(counter, kBlue);
  ASSERT_TRUE(QRect(pip->mapTo(view, QPoint(0, 0)), pip->size()).intersects(shownPictureInWindow()));

  counter.reset();
  for (int i = 0; i < 3; ++i) {
    deliverAndPaint(counter, frame(1920, 1080, kRed));
    deliverPipAndPaint(counter, i % 2 ? kRed : kBlue);
  }
  EXPECT_EQ(counter.paints(canvasView()), 3);
}

// The floating view paints opaque: its frames repaint it alone, once each, and nothing beneath,
// around or over it.
TEST_F(FrameRepaint, APipFrameRepaintsThePipViewAloneOnce) {
  configure(1600, 1000, 1920, 1080);
  platform::ImageView* pip = shownPipView();
  PaintCounter counter(view);
  deliverAndPaint(counter, frame(1920, 1080, kRed));
  // The window's own first repaints (its showing, the view's first placing) may come late.
  for (int settling = 0; settling < 10; ++settling) {
    counter.reset();
    deliverPipAndPaint(counter, settling % 2 ? kRed : kBlue);
    runPostedEvents();
    if (counter.painted() == std::vector<QWidget*>{pip}) break;
  }

  counter.reset();
  for (int i = 0; i < 3; ++i) deliverPipAndPaint(counter, i % 2 ? kRed : kBlue);
  runPostedEvents();
  EXPECT_EQ(counter.paints(pip), 3);
  for (QWidget* widget : counter.painted())
    EXPECT_EQ(widget, pip) << widget->metaObject()->className() << " " << widget->objectName().toStdString()
                           << " painted " << counter.paints(widget) << " times";
}
