// Re-mapping committed annotations into a new view. Unless a test says otherwise the old view is
// a 600 x 400 picture shown one-to-one in a 1000 x 800 clip view: a canvas of 1600 x 1200 with the
// picture's top-left corner at canvas (500, 400). Expected points are worked out by hand from the
// margin (half the clip view), the scale (smaller side ratio) and the turn.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/CommittedAnnotations.h"
#include "annotation/model/ObjType.h"
#include "annotation/raster/EraserPainting.h"
#include "annotation/remap/AnnotationRemapping.h"
#include "support/LogCapture.h"

namespace {

const PaintColor kRed{1, 0, 0, 1};

// The view of a picture of picW x picH (as displayed, turned) in a clip view of clipW x clipH.
ViewGeometry viewOf(int clipW, int clipH, double picW, double picH, long turn) {
  ViewGeometry v;
  v.clipViewW = clipW;
  v.clipViewH = clipH;
  v.streamW = picW;
  v.streamH = picH;
  v.canvasW = clipW + static_cast<int>(picW);
  v.canvasH = clipH + static_cast<int>(picH);
  v.indexOfRotate = turn;
  return v;
}

const ViewGeometry kOneToOne = viewOf(1000, 800, 600, 400, 0);

void stamp(MyPaintObj& o, const ViewGeometry& v) {
  o.nClipViewW = v.clipViewW;
  o.nClipViewH = v.clipViewH;
  o.nStreamW = static_cast<int>(v.streamW);
  o.nStreamH = static_cast<int>(v.streamH);
  o.nStreamW_withBlack = static_cast<int>(v.canvasW);
  o.nStreamH_withBlack = static_cast<int>(v.canvasH);
  o.indexOfRotate = v.indexOfRotate;
}

// A filled rectangle between canvas points (x1, y1) and (x2, y2), vertices clockwise from the first.
MyPaintObjRef box(float x1, float y1, float x2, float y2, const ViewGeometry& v = kOneToOne) {
  auto o = std::make_shared<MyPaintObj>();
  stamp(*o, v);
  o->nObjType = ObjType_Square;
  o->nThickness = 6;
  o->paintColor = kRed;
  o->fX1_cv = x1, o->fY1_cv = y1, o->fX2_cv = x2, o->fY2_cv = y2;
  o->fApex1x_cv = x1, o->fApex1y_cv = y1;
  o->fApex2x_cv = x2, o->fApex2y_cv = y1;
  o->fApex3x_cv = x2, o->fApex3y_cv = y2;
  o->fApex4x_cv = x1, o->fApex4y_cv = y2;
  return o;
}

MyPaintObjRef penStroke(std::vector<MyPenPos_4CV> points, const ViewGeometry& v = kOneToOne) {
  auto o = std::make_shared<MyPaintObj>();
  stamp(*o, v);
  o->nObjType = ObjType_SmoothPen;
  o->nThickness = 8;
  o->paintColor = kRed;
  o->arrayPen = std::move(points);
  return o;
}

MyPaintObjRef eraserSample(float cx, float cy, long size, const ViewGeometry& v = kOneToOne) {
  auto o = std::make_shared<MyPaintObj>();
  stamp(*o, v);
  o->nObjType = ObjType_Eraser;
  o->nThickness = static_cast<int>(size);
  o->isMouseDown_Pen = true;
  o->fEraserCX_cv = cx, o->fEraserCY_cv = cy;
  o->nEraserValue = size;
  o->fEraserAL_cv = o->fEraserAS_cv = static_cast<float>(size / 2);
  return o;
}

struct Pt {
  float x, y;
};
Pt apex(const MyPaintObj& o, int i) {
  switch (i) {
    case 1: return {o.fApex1x_cv, o.fApex1y_cv};
    case 2: return {o.fApex2x_cv, o.fApex2y_cv};
    case 3: return {o.fApex3x_cv, o.fApex3y_cv};
    default: return {o.fApex4x_cv, o.fApex4y_cv};
  }
}

// Points land on whole or half pixels here, exactly representable in single precision.
::testing::AssertionResult isAt(Pt p, float x, float y) {
  if (p.x == x && p.y == y) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") instead of (" << x << ", " << y << ")";
}
#define EXPECT_PT(p, ex, ey) EXPECT_TRUE(isAt((p), (ex), (ey)))

}  // namespace

TEST(AnnotationRemapping, ZoomFromOneToTwoDoublesTheDistanceFromThePictureCorner) {
  // 10 right of and 20 below the picture's top-left corner; the box is 100 x 50.
  AnnotationState::PaintObjList objs{box(510, 420, 610, 470)};
  const ViewGeometry zoomed = viewOf(1000, 800, 1200, 800, 0);
  update_arrayPaintObjs_content(objs, zoomed);

  const MyPaintObj& o = *objs[0];
  EXPECT_PT(apex(o, 1), 520, 440);
  EXPECT_PT(apex(o, 2), 720, 440);
  EXPECT_PT(apex(o, 3), 720, 540);
  EXPECT_PT(apex(o, 4), 520, 540);
  EXPECT_PT((Pt{o.fX1_cv, o.fY1_cv}), 520, 440);
  EXPECT_PT((Pt{o.fX2_cv, o.fY2_cv}), 720, 540);
  EXPECT_FLOAT_EQ(o.fCX_cv, 620);
  EXPECT_FLOAT_EQ(o.fCY_cv, 490);
  EXPECT_FLOAT_EQ(o.fAL, 100);
  EXPECT_FLOAT_EQ(o.fAS, 50);
  EXPECT_PT((Pt{o.fP1x_cv, o.fP1y_cv}), 520, 440);
  EXPECT_PT((Pt{o.fP2x_cv, o.fP2y_cv}), 520, 540);
  EXPECT_PT((Pt{o.fP3x_cv, o.fP3y_cv}), 720, 540);
  EXPECT_PT((Pt{o.fP4x_cv, o.fP4y_cv}), 720, 440);
  EXPECT_EQ(o.fA1x_Offset_cv, 100);
  EXPECT_EQ(o.fA1y_Offset_cv, 50);
  EXPECT_EQ(o.fA2x_Offset_cv, -100);
  EXPECT_EQ(o.fA2y_Offset_cv, 50);
  EXPECT_EQ(o.fA3x_Offset_cv, -100);
  EXPECT_EQ(o.fA3y_Offset_cv, -50);
  EXPECT_EQ(o.fA4x_Offset_cv, 100);
  EXPECT_EQ(o.fA4y_Offset_cv, -50);

  EXPECT_EQ(o.nThickness, 6) << "line thickness does not follow the zoom";
  ASSERT_TRUE(o.paintColor.has_value());
  EXPECT_EQ(o.paintColor->red, 1.0);
  EXPECT_EQ(o.nObjType, ObjType_Square);
  // The stamp now describes the zoomed canvas, so the next re-mapping starts from it.
  EXPECT_EQ(o.nClipViewW, 1000);
  EXPECT_EQ(o.nClipViewH, 800);
  EXPECT_EQ(o.nStreamW, 1200);
  EXPECT_EQ(o.nStreamH, 800);
  EXPECT_EQ(o.nStreamW_withBlack, 2200);
  EXPECT_EQ(o.nStreamH_withBlack, 1600);
  EXPECT_EQ(o.indexOfRotate, 0);
}

TEST(AnnotationRemapping, StrokePointsMoveAsWholePixels) {
  AnnotationState::PaintObjList objs{penStroke({{510, 420}, {511, 421}, {1100, 800}})};
  // Fit in a smaller clip view: 600 x 400 at 0.75 is 450 x 300 in a clip view of 700 x 500.
  update_arrayPaintObjs_content(objs, viewOf(700, 500, 450, 300, 0));
  // (10, 20) -> (7.5, 15) -> 7, 15; (11, 21) -> (8.25, 15.75) -> 8, 15; (600, 400) -> (450, 300).
  const std::vector<MyPenPos_4CV> expected{{357, 265}, {358, 265}, {800, 550}};
  EXPECT_EQ(objs[0]->arrayPen, expected);
  EXPECT_EQ(objs[0]->nThickness, 8);
}

struct TurnCase {
  long turn;
  Pt inside;    // where canvas (510, 420), picture point (10, 20), goes
  Pt topLeft;   // where the picture's top-left corner goes
  Pt topRight;  // where its top-right corner goes
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << "turn " << c.turn; }

class TurnFromNone : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnFromNone, SendsPicturePointsWhereTheTurnedPictureShowsThem) {
  const TurnCase c = GetParam();
  const bool quarter = c.turn == 1 || c.turn == 3;
  // The displayed picture is 400 x 600 after a quarter turn; the margins stay 500 and 400.
  const ViewGeometry turned = viewOf(1000, 800, quarter ? 400 : 600, quarter ? 600 : 400, c.turn);
  AnnotationState::PaintObjList objs{box(510, 420, 1100, 400), penStroke({{500, 400}, {1100, 400}})};
  update_arrayPaintObjs_content(objs, turned);

  EXPECT_PT(apex(*objs[0], 1), c.inside.x, c.inside.y);
  const std::vector<MyPenPos_4CV> corners{{static_cast<int>(c.topLeft.x), static_cast<int>(c.topLeft.y)},
                                          {static_cast<int>(c.topRight.x), static_cast<int>(c.topRight.y)}};
  EXPECT_EQ(objs[1]->arrayPen, corners);
  EXPECT_EQ(objs[0]->indexOfRotate, c.turn);
  EXPECT_EQ(objs[0]->nStreamW, quarter ? 400 : 600) << "the stamp keeps the turned sides";
}

INSTANTIATE_TEST_SUITE_P(
    AnnotationRemapping, TurnFromNone,
    ::testing::Values(TurnCase{0, {510, 420}, {500, 400}, {1100, 400}},
                      // Clockwise: the top-left corner to the top-right, the top-right to the bottom-right.
                      TurnCase{1, {880, 410}, {900, 400}, {900, 1000}},
                      TurnCase{2, {1090, 780}, {1100, 800}, {500, 800}},
                      TurnCase{3, {520, 990}, {500, 1000}, {500, 400}},
                      TurnCase{4, {510, 780}, {500, 800}, {1100, 800}},
                      TurnCase{5, {1090, 420}, {1100, 400}, {500, 400}}));

TEST(AnnotationRemapping, AQuarterTurnSwapsTheBoxSides) {
  AnnotationState::PaintObjList objs{box(510, 420, 610, 470)};
  update_arrayPaintObjs_content(objs, viewOf(1000, 800, 400, 600, 1));
  // Vertices (880, 410), (880, 510), (830, 510), (830, 410): 50 wide, 100 high.
  const MyPaintObj& o = *objs[0];
  EXPECT_PT(apex(o, 2), 880, 510);
  EXPECT_PT(apex(o, 3), 830, 510);
  EXPECT_PT(apex(o, 4), 830, 410);
  EXPECT_FLOAT_EQ(o.fAL, 25);
  EXPECT_FLOAT_EQ(o.fAS, 50);
  EXPECT_FLOAT_EQ(o.fCX_cv, 855);
  EXPECT_FLOAT_EQ(o.fCY_cv, 460);
  EXPECT_PT((Pt{o.fP1x_cv, o.fP1y_cv}), 830, 410);
  EXPECT_PT((Pt{o.fP3x_cv, o.fP3y_cv}), 880, 510);
  EXPECT_EQ(o.fA1x_Offset_cv, 855 - 880);
  EXPECT_EQ(o.fA1y_Offset_cv, 460 - 410);
}

class TurnAndBack : public ::testing::TestWithParam<long> {};

TEST_P(TurnAndBack, BringsEveryPointBackWhereItWas) {
  const long turn = GetParam();
  const bool quarter = turn == 1 || turn == 3;
  AnnotationState::PaintObjList objs{box(537, 611, 1043, 455), penStroke({{612, 433}, {700, 790}, {1099, 401}}),
                                     eraserSample(777, 555, 20)};
  const MyPaintObj box0 = *objs[0], pen0 = *objs[1], eraser0 = *objs[2];

  update_arrayPaintObjs_content(objs, viewOf(1000, 800, quarter ? 400 : 600, quarter ? 600 : 400, turn));
  update_arrayPaintObjs_content(objs, kOneToOne);

  for (int i = 1; i <= 4; ++i) EXPECT_PT(apex(*objs[0], i), apex(box0, i).x, apex(box0, i).y);
  EXPECT_PT((Pt{objs[0]->fX1_cv, objs[0]->fY1_cv}), box0.fX1_cv, box0.fY1_cv);
  EXPECT_PT((Pt{objs[0]->fX2_cv, objs[0]->fY2_cv}), box0.fX2_cv, box0.fY2_cv);
  EXPECT_EQ(objs[1]->arrayPen, pen0.arrayPen);
  EXPECT_PT((Pt{objs[2]->fEraserCX_cv, objs[2]->fEraserCY_cv}), eraser0.fEraserCX_cv, eraser0.fEraserCY_cv);
  EXPECT_EQ(objs[2]->nEraserValue, 20);
  EXPECT_EQ(objs[0]->indexOfRotate, 0);
}

INSTANTIATE_TEST_SUITE_P(AnnotationRemapping, TurnAndBack, ::testing::Values(1, 2, 3, 4, 5));

TEST(AnnotationRemapping, AnotherAspectRatioScalesBothAxesByTheSmallerRatio) {
  AnnotationState::PaintObjList objs{box(510, 420, 610, 470)};
  // 900 x 300: the ratios are 1.5 and 0.75; both axes take 0.75, so the box stays twice as wide as high.
  update_arrayPaintObjs_content(objs, viewOf(1000, 800, 900, 300, 0));
  EXPECT_PT(apex(*objs[0], 1), 507.5f, 415);
  EXPECT_PT(apex(*objs[0], 3), 582.5f, 452.5f);
  EXPECT_EQ(objs[0]->nStreamW, 900);
  EXPECT_EQ(objs[0]->nStreamH, 300);
}

TEST(AnnotationRemapping, TheEraserSizeFollowsTheZoomTheLineThicknessDoesNot) {
  AnnotationState::PaintObjList objs{eraserSample(510, 420, 20), box(510, 420, 610, 470)};
  update_arrayPaintObjs_content(objs, viewOf(1000, 800, 1200, 800, 0));
  const MyPaintObj& e = *objs[0];
  EXPECT_EQ(e.nEraserValue, 40);
  EXPECT_FLOAT_EQ(e.fEraserAL_cv, 20);
  EXPECT_FLOAT_EQ(e.fEraserAS_cv, 20);
  EXPECT_PT((Pt{e.fEraserCX_cv, e.fEraserCY_cv}), 520, 440);
  EXPECT_EQ(e.nThickness, 20) << "the sample's thickness field is not scaled either";
  EXPECT_TRUE(e.isMouseDown_Pen);
  EXPECT_EQ(objs[1]->nThickness, 6);
}

TEST(AnnotationRemapping, AnEraserScaledBelowOnePixelStillErases) {
  AnnotationState::PaintObjList objs{eraserSample(560, 440, 1)};
  update_arrayPaintObjs_content(objs, viewOf(1000, 800, 300, 200, 0));
  ASSERT_EQ(objs[0]->nEraserValue, 0);  // trunc(1 x 0.5)
  // (60, 40) halved is (30, 20): canvas (530, 420).
  cv::Mat layer(800 + 200, 1000 + 300, CV_8UC4, cv::Scalar(255, 0, 0, 255));
  Point2D previous;
  replayEraserSample(layer, *objs[0], previous);
  // A one-pixel anti-aliased dot: the pixel at the new centre is at least partly cleared.
  EXPECT_LT(layer.at<cv::Vec4b>(420, 530)[3], 255);
  EXPECT_EQ(layer.at<cv::Vec4b>(440, 560)[3], 255) << "nothing is erased at the old centre";
}

TEST(AnnotationRemapping, ObjectsTakeTheTurnAppliedAndAnUnknownTurnCountsAsNone) {
  // Made before the first frame had set an orientation: -1 is un-turned as "as taken".
  MyPaintObjRef early = box(510, 420, 610, 470);
  early->indexOfRotate = -1;
  AnnotationState::PaintObjList objs{early};
  update_arrayPaintObjs_content(objs, viewOf(1000, 800, 1200, 800, 0));
  EXPECT_PT(apex(*objs[0], 1), 520, 440);
  EXPECT_EQ(objs[0]->indexOfRotate, 0);

  update_arrayPaintObjs_content(objs, viewOf(1000, 800, 1200, 800, -1));
  EXPECT_PT(apex(*objs[0], 1), 520, 440) << "an unknown new turn leaves the picture as taken";
  EXPECT_EQ(objs[0]->indexOfRotate, 0);
}

TEST(AnnotationRemapping, AnObjectWithoutAPictureSizeIsLeftAsItIs) {
  MyPaintObjRef noPicture = box(510, 420, 610, 470, viewOf(1000, 800, 0, 0, 0));
  AnnotationState::PaintObjList objs{noPicture, box(510, 420, 610, 470)};
  update_arrayPaintObjs_content(objs, viewOf(1000, 800, 1200, 800, 0));
  EXPECT_PT(apex(*objs[0], 1), 510, 420);
  EXPECT_EQ(objs[0]->nStreamW, 0);
  EXPECT_EQ(objs[0]->nStreamW_withBlack, 1000);
  EXPECT_PT(apex(*objs[1], 1), 520, 440) << "the others are re-mapped";
}

TEST(AnnotationRemapping, ANewViewWithoutAPictureLeavesEveryObjectAsItIs) {
  AnnotationState::PaintObjList objs{box(510, 420, 610, 470), penStroke({{510, 420}})};
  for (const ViewGeometry& empty : {viewOf(1000, 800, 0, 400, 0), viewOf(1000, 800, 600, 0.5, 0)}) {
    update_arrayPaintObjs_content(objs, empty);
    EXPECT_PT(apex(*objs[0], 3), 610, 470);
    EXPECT_EQ(objs[0]->nStreamW, 600);
    EXPECT_EQ(objs[0]->nClipViewW, 1000);
    EXPECT_EQ(objs[1]->arrayPen, (std::vector<MyPenPos_4CV>{{510, 420}}));
  }
}

TEST(AnnotationRemapping, LogsTheViewEachObjectWasTakenIn) {
  AnnotationState::PaintObjList objs{box(510, 420, 610, 470)};
  LogCapture log;
  update_arrayPaintObjs_content(objs, viewOf(1000, 800, 1200, 800, 0));
  EXPECT_TRUE(log.contains("<* Ori ClipView 1000x800 *>"));
  EXPECT_TRUE(log.contains("<* Ori Stream 600x400 *>"));
  EXPECT_TRUE(log.contains("<* Ori Stream+Black 1600x1200 *>"));
}

TEST(AnnotationRemapping, AHalfTurnOnTheSameCanvasIsRedrawnWhereTheObjectsWentNotWhereTheyWere) {
  AnnotationState::PaintObjList objs{box(510, 420, 610, 470)};
  CommittedLayerRedraw redraw;
  CatmullRomSpline spline;
  Point2D previous;
  cv::Mat layer;
  const cv::Size canvas(1600, 1200);
  redraw.redraw(layer, canvas, objs, spline, 5000, previous);
  ASSERT_EQ(layer.at<cv::Vec4b>(440, 550)[3], 255);

  // A half turn keeps the picture's sides and so the canvas: the same buffer is drawn again.
  update_arrayPaintObjs_content(objs, viewOf(1000, 800, 600, 400, 2));
  redraw.layerChangedElsewhere();
  redraw.redraw(layer, canvas, objs, spline, 5000, previous);

  // (10, 20)-(110, 70) of the picture is now (490, 330)-(590, 380): canvas (990, 730)-(1090, 780).
  EXPECT_EQ(layer.at<cv::Vec4b>(440, 550)[3], 0) << "nothing stays where the box was";
  EXPECT_EQ(layer.at<cv::Vec4b>(750, 1040), cv::Vec4b(255, 0, 0, 255));
  cv::Mat fresh = makeCanvasLayer(canvas.width, canvas.height);
  drawCommittedObj(fresh, *objs[0], spline, 5000, previous);
  EXPECT_EQ(cv::norm(layer, fresh, cv::NORM_INF), 0);
}

TEST(AnnotationRemapping, AnEmptyListStaysEmpty) {
  AnnotationState::PaintObjList objs;
  update_arrayPaintObjs_content(objs, kOneToOne);
  EXPECT_TRUE(objs.empty());
}
