/*
 * Checks that the layer of finished annotations, kept up to date step by step, holds the same
 * pixels as one drawn from nothing. Small builders make shapes, pen strokes and eraser samples,
 * and fromScratch draws a list of them into a fresh layer to compare with. Most redraw tests pass
 * one CommittedLayerRedraw the same layer several times, so the result depends on what it drew
 * there before; the last test also follows the images it gives out. Shape and eraser points count
 * y from the bottom of the canvas, while pen points and pixels count it from the top.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <opencv2/imgproc.hpp>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/CommittedAnnotations.h"
#include "annotation/model/ObjType.h"
#include "annotation/model/PaintObjFactory.h"
#include "annotation/raster/ShapeGeometry.h"

namespace {

const PaintColor kRed{1, 0, 0, 1};
const PaintColor kBlueHalf{0, 0, 1, 0.5};
// The height turns view points into rows: view y 250 is row 300 - 250 = 50.
const cv::Size kCanvas(400, 300);

ViewGeometry view() {
  ViewGeometry v;
  v.canvasW = kCanvas.width;
  v.canvasH = kCanvas.height;
  return v;
}

// A committed shape from view points (y up) with the geometry its last drag step gives.
MyPaintObjRef shape(long kind, Point2D press, Point2D end, int thickness = 4) {
  // No mouse events run here, so the release point and the flags are set by hand, before the
  // geometry is derived.
  auto s = makeShapeObj(view(), kind, thickness, kRed, press, true);
  s->point_MouseUp = end;
  s->isPointMouseUp_Valid = true;
  s->isPainted = true;
  deriveShapeGeometry(*s, {});
  return s;
}

// Needs at least one point, since front() of an empty vector is undefined. The whole list then
// replaces the pen points, so the first one is not there twice.
MyPaintObjRef stroke(long kind, const PaintColor& color, std::vector<MyPenPos_4CV> points) {
  auto s = makePenObj(view(), kind, 8, color, points.front());
  s->arrayPen = std::move(points);
  return s;
}

// One sample for each point: three points give down, dragged, up. A single point gives only a
// mouse down, because the first index is tested before the last.
std::vector<MyPaintObjRef> eraserStroke(std::vector<Point2D> viewPoints, long size = 20) {
  std::vector<MyPaintObjRef> samples;
  for (std::size_t i = 0; i < viewPoints.size(); ++i) {
    const PenEvent event = i == 0 ? PenEvent::MouseDown
                           : i + 1 == viewPoints.size() ? PenEvent::MouseUp
                                                       : PenEvent::MouseDragged;
    samples.push_back(makeEraserSample(view(), size, event, viewPoints[i]));
  }
  return samples;
}

// The spline and the previous point are shared by the whole list, drawn in order, because an
// eraser stroke is several objects in a row and each sample carries on from the one before.
cv::Mat fromScratch(const AnnotationState::PaintObjList& objs) {
  cv::Mat layer = makeCanvasLayer(kCanvas.width, kCanvas.height);
  CatmullRomSpline spline;
  Point2D previous;
  for (const auto& obj : objs) drawCommittedObj(layer, *obj, spline, 5000, previous);
  return layer;
}

// The sizes are compared first because cv::norm throws when they differ. A largest difference of 0
// over all channels means equal bytes.
bool samePixels(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// Takes x first, as a point is written, where Mat::at wants the row first.
cv::Vec4b at(const cv::Mat& layer, int x, int y) { return layer.at<cv::Vec4b>(y, x); }

// A layer's displayable image made the plain way: the whole layer, converted by Qt.
QImage wholeImage(const cv::Mat& layer) {
  // This image only wraps the layer's bytes, with the layer's own row length. The conversion below
  // makes new pixels, so the result outlives the layer.
  const QImage straight(layer.data, layer.cols, layer.rows, static_cast<qsizetype>(layer.step[0]),
                        QImage::Format_RGBA8888);
  return straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Looks at alpha alone: a pixel of (255, 0, 0, 0) has colour bytes but shows nothing.
bool nothingShows(const cv::Mat& layer) {
  cv::Mat alpha;
  cv::extractChannel(layer, alpha, 3);
  return cv::countNonZero(alpha) == 0;
}

// The pixels where two images of one size differ that lie outside `region`.
int differingOutside(const QImage& a, const QImage& b, const QRegion& region) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    // Reads each pixel as one 32-bit word, so both images must have a 32-bit format and the same
    // size.
    const auto* ra = reinterpret_cast<const quint32*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const quint32*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if (ra[x] != rb[x] && !region.contains(QPoint(x, y))) ++count;
  }
  return count;
}

}  // namespace

TEST(CommittedRedraw, AnEmptyListGivesATransparentLayerOfTheCanvasSize) {
  cv::Mat layer;
  CommittedLayerRedraw redraw;
  CatmullRomSpline spline;
  Point2D previous;
  redraw.redraw(layer, kCanvas, {}, spline, 5000, previous);
  ASSERT_EQ(layer.size(), kCanvas);
  // countNonZero takes one channel only; reshape(1) lays the four channels side by side, so colour
  // bytes must be zero as well as alpha.
  EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0);
}

// The second list begins with the object already drawn, so the new ones can go on top of it. They
// include an eraser stroke, which must cut the square that was drawn in the earlier call.
TEST(CommittedRedraw, AppendingDrawsOnTheSameBufferAndMatchesARedrawFromScratch) {
  cv::Mat layer;
  CommittedLayerRedraw redraw;
  CatmullRomSpline spline;
  Point2D previous;
  AnnotationState::PaintObjList objs{shape(ObjType_Square, {50, 250}, {150, 150})};
  redraw.redraw(layer, kCanvas, objs, spline, 5000, previous);
  const uchar* buffer = layer.data;

  objs.push_back(stroke(ObjType_SmoothPen, kRed, {{60, 60}, {200, 90}, {300, 60}}));
  for (const auto& sample : eraserStroke({{40, 200}, {120, 200}, {200, 200}})) objs.push_back(sample);
  objs.push_back(shape(ObjType_RoundLine, {220, 280}, {380, 180}));
  redraw.redraw(layer, kCanvas, objs, spline, 5000, previous);

  EXPECT_EQ(layer.data, buffer);
  EXPECT_TRUE(samePixels(layer, fromScratch(objs)));
  EXPECT_EQ(previous, Point2D{});  // a whole eraser stroke leaves the previous point at (0, 0)
}

// With the first square gone from the list, its pixels cannot be taken off singly; the layer has
// to be blanked and drawn again, in the same memory. Pixel (100, 100) is the middle of the removed
// square, which covered rows 50 to 150.
TEST(CommittedRedraw, RemovingAnObjectRedrawsEverythingInTheKeptBuffer) {
  cv::Mat layer;
  CommittedLayerRedraw redraw;
  CatmullRomSpline spline;
  Point2D previous;
  AnnotationState::PaintObjList objs{shape(ObjType_Square, {50, 250}, {150, 150}),
                                     shape(ObjType_Square, {250, 250}, {350, 150})};
  redraw.redraw(layer, kCanvas, objs, spline, 5000, previous);
  const uchar* buffer = layer.data;
  objs.erase(objs.begin());
  redraw.redraw(layer, kCanvas, objs, spline, 5000, previous);
  EXPECT_EQ(layer.data, buffer);
  EXPECT_TRUE(samePixels(layer, fromScratch(objs)));
  EXPECT_EQ(at(layer, 100, 100)[3], 0);
}

// The list stays the same through all three redraws, so comparing lists alone would find nothing
// to do and leave the replaced layer blank. The buffer and the size have to count too.
TEST(CommittedRedraw, ALayerReplacedElsewhereOrResizedIsRedrawnWhole) {
  cv::Mat layer;
  CommittedLayerRedraw redraw;
  CatmullRomSpline spline;
  Point2D previous;
  AnnotationState::PaintObjList objs{shape(ObjType_Square, {50, 250}, {150, 150})};
  redraw.redraw(layer, kCanvas, objs, spline, 5000, previous);

  layer = makeCanvasLayer(kCanvas.width, kCanvas.height);  // the view-change rebuild
  redraw.redraw(layer, kCanvas, objs, spline, 5000, previous);
  EXPECT_TRUE(samePixels(layer, fromScratch(objs)));

  const cv::Size larger(500, 300);
  redraw.redraw(layer, larger, objs, spline, 5000, previous);
  EXPECT_EQ(layer.size(), larger);
  // Only the width grew, so the square keeps its rows and (100, 100) is still its middle.
  EXPECT_EQ(at(layer, 100, 100), cv::Vec4b(255, 0, 0, 255));
}

// The eraser runs along row 300 - 200 = 100, from x 60 to 340, across the places of both squares.
// Row 130 is 30 pixels from its path, out of reach for a size of 20.
TEST(CommittedRedraw, AnEraserCutsWhatLiesBeforeItAndNotWhatComesAfter) {
  auto before = shape(ObjType_Square, {50, 250}, {150, 150});
  auto after = shape(ObjType_Square, {250, 250}, {350, 150});
  AnnotationState::PaintObjList objs{before};
  for (const auto& sample : eraserStroke({{60, 200}, {340, 200}})) objs.push_back(sample);
  objs.push_back(after);
  const cv::Mat layer = fromScratch(objs);
  EXPECT_EQ(at(layer, 100, 100), cv::Vec4b(0, 0, 0, 0));        // cut
  EXPECT_EQ(at(layer, 100, 130), cv::Vec4b(255, 0, 0, 255));    // beside the cut
  EXPECT_EQ(at(layer, 300, 100), cv::Vec4b(255, 0, 0, 255));    // drawn after the erasure
}

TEST(CommittedRedraw, HighlighterAlwaysAtAlpha102AndSmoothPenAtItsColoursAlpha) {
  const cv::Mat highlighter =
      fromScratch({stroke(ObjType_HighlighterPen, kRed, {{100, 100}, {300, 100}})});
  // The stroke's colour has alpha 1, which would give 255, so the 102 does not come from the
  // colour.
  EXPECT_EQ(at(highlighter, 200, 100), cv::Vec4b(255, 0, 0, 102));
  const cv::Mat smooth = fromScratch({stroke(ObjType_SmoothPen, kBlueHalf, {{100, 100}, {300, 100}})});
  // 0.5 x 255 = 127.5, stored as 128. The blue stays 255 because the layer's colours are not
  // multiplied by alpha.
  EXPECT_EQ(at(smooth, 200, 100), cv::Vec4b(0, 0, 255, 128));
}

// The stroke is 8 thick, so the dot reaches about 4 pixels from its centre: x 103 is inside and x
// 110 is well outside.
TEST(CommittedRedraw, AOnePointStrokeIsADotOfItsThickness) {
  const cv::Mat layer = fromScratch({stroke(ObjType_SmoothPen, kRed, {{100, 100}})});
  EXPECT_EQ(at(layer, 100, 100), cv::Vec4b(255, 0, 0, 255));
  EXPECT_EQ(at(layer, 103, 100), cv::Vec4b(255, 0, 0, 255));
  EXPECT_EQ(at(layer, 110, 100)[3], 0);
}

// Redraws, an eraser stroke, the first redraw after it, a clear and an erasure that leaves
// nothing: each image is the layer converted whole, differs from the image before only where it
// says, and is called clear exactly when nothing of the layer shows.
TEST(CommittedRedraw, EveryImageIsTheWholeLayerSaysWhereItChangedAndWhetherAnythingShows) {
  cv::Mat layer;
  CommittedLayerRedraw redraw;
  CatmullRomSpline spline;
  Point2D previous;
  AnnotationState::PaintObjList objs;
  QImage last;
  qint64 lastKey = 0;
  // A previousKey of 0 means there is no earlier image to compare with. Otherwise it must name the
  // image checked last, and each pixel that differs from that one must lie in the reported region.
  const auto check = [&](const std::string& what) {
    SCOPED_TRACE(what);
    const LayerImageStep step = redraw.image(layer);
    EXPECT_TRUE(step.image == wholeImage(layer)) << "not the whole layer";
    EXPECT_EQ(step.clear, nothingShows(layer));
    if (step.previousKey != 0) {
      EXPECT_EQ(step.previousKey, lastKey);
      EXPECT_EQ(differingOutside(last, step.image, step.changed), 0) << "changed where it does not say";
    }
    // A deep copy keeps the old pixels for the next comparison without holding on to the image
    // itself. The key is taken from the image handed out, since a copy has a key of its own.
    last = step.image.copy();
    lastKey = step.image.cacheKey();
  };
  // Each sample cuts the layer at once and then joins the list, so the list still describes the
  // layer when the next redraw compares them. The check runs after each sample, not just at the
  // end of the stroke.
  const auto erase = [&](std::vector<Point2D> points, long size, const char* what) {
    for (const auto& sample : eraserStroke(std::move(points), size)) {
      redraw.erase(layer, *sample, previous);
      objs.push_back(sample);
      check(what);
    }
  };
  redraw.redraw(layer, kCanvas, objs, spline, 5000, previous);
  check("nothing drawn");
  objs.push_back(shape(ObjType_Square, {50, 250}, {150, 150}));
  redraw.redraw(layer, kCanvas, objs, spline, 5000, previous);
  check("a square");
  objs.push_back(stroke(ObjType_HighlighterPen, kBlueHalf, {{60, 60}, {200, 90}, {300, 60}}));
  redraw.redraw(layer, kCanvas, objs, spline, 5000, previous);
  check("a stroke");
  erase({{40, 200}, {120, 210}, {260, 220}, {300, 200}}, 20, "an eraser step");
  objs.push_back(shape(ObjType_RoundLine, {220, 280}, {380, 180}));
  redraw.redraw(layer, kCanvas, objs, spline, 5000, previous);
  check("the redraw after the erasure");
  EXPECT_TRUE(samePixels(layer, fromScratch(objs)));

  // The list is emptied along with the layer, so that the next redraw finds the two in agreement.
  objs.clear();
  redraw.clear(layer, kCanvas);
  check("cleared");
  objs.push_back(shape(ObjType_Square, {100, 200}, {120, 180}));
  redraw.redraw(layer, kCanvas, objs, spline, 5000, previous);
  check("a small square");
  // The square covers about rows and columns 100 to 120. The eraser passes along rows 90, 100, 110
  // and 125, from x 90 to 130; the passes are at most 15 apart, so a size of 33 leaves no gap
  // between them.
  erase({{90, 210}, {130, 210}, {130, 200}, {90, 200}, {90, 190}, {130, 190}, {130, 175}, {90, 175}}, 33,
        "erasing the small square");
  EXPECT_TRUE(nothingShows(layer)) << "the square was not erased whole: the case is not tried";
}
