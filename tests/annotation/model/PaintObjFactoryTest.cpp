/*
 * Checks the objects that the factory functions build from a view geometry, a tool choice and a
 * pointer event. The factories for shapes, strokes, ink, eraser samples and rubber bands stamp the
 * view's sizes on the object as whole numbers, then add what their tool needs, such as a press
 * point, a fade step or an eraser centre. Overlay boxes are different: they get a clip view size
 * and a centred box, with no stream size. Most tests share one geometry and one stamp check, so
 * changing a number in view() means changing expectStamp and the eraser centre too.
 */
#include <gtest/gtest.h>

#include "annotation/model/MySelectedSearchObj.h"
#include "annotation/model/ObjType.h"
#include "annotation/model/PaintObjFactory.h"

namespace {

// The fractions reveal how sizes become whole: 1920.7 must give 1920 and 2920.9 must give 2920,
// where rounding would give 1921 and 2921. The rotation index is not zero, so an object that
// failed to take it over would be noticed.
ViewGeometry view() {
  ViewGeometry v;
  v.clipViewW = 1000;
  v.clipViewH = 700;
  v.streamW = 1920.7;
  v.streamH = 1080.2;
  v.canvasW = 2920.9;
  v.canvasH = 1780.0;
  v.scrollOrigin = {480.0, 270.0};
  v.indexOfRotate = 3;
  return v;
}

const PaintColor kWell{0.2, 0.4, 0.6, 0.8};

// The rotation is a parameter because the rubber band keeps 0 where the other stamped objects take
// the view's 3.
void expectStamp(const MyPaintObj& obj, long rotate = 3) {
  EXPECT_EQ(obj.nClipViewW, 1000);
  EXPECT_EQ(obj.nClipViewH, 700);
  EXPECT_EQ(obj.nStreamW, 1920);
  EXPECT_EQ(obj.nStreamH, 1080);
  EXPECT_EQ(obj.nStreamW_withBlack, 2920);
  EXPECT_EQ(obj.nStreamH_withBlack, 1780);
  EXPECT_EQ(obj.indexOfRotate, rotate);
}

}  // namespace

TEST(MyPaintObj, NewObjectIsEmptyInEveryField) {
  const MyPaintObj obj;
  EXPECT_EQ(obj.nObjType, 0);
  EXPECT_EQ(obj.nStreamH_withBlack, 0);
  EXPECT_EQ(obj.fMH_maxY_cv, 0);
  EXPECT_EQ(obj.nThickness, 0);
  EXPECT_FALSE(obj.paintColor.has_value());
  EXPECT_FALSE(obj.isPainted);
  EXPECT_EQ(obj.point_MouseDown, Point2D{});
  EXPECT_EQ(obj.fP4y_cv, 0);
  EXPECT_EQ(obj.fA4y_Offset_cv, 0);
  EXPECT_FALSE(obj.isMouseUp_Pen);
  EXPECT_TRUE(obj.arrayPen.empty());
  EXPECT_EQ(obj.fAlphaInterval, 0);
  EXPECT_EQ(obj.nEraserValue, 0);
  EXPECT_EQ(obj.fEraserAS_cv, 0);
  // An object without a colour still converts to channels, as four zeros, so its alpha is zero as
  // well.
  EXPECT_EQ(layerChannels(obj.paintColor), cv::Scalar(0, 0, 0, 0));
  const MyPenPos_4CV pos;
  EXPECT_EQ(pos.x, 0);
  EXPECT_EQ(pos.y, 0);
  const MySelectedSearchObj candidate;
  EXPECT_EQ(candidate.index, 0u);
  EXPECT_EQ(candidate.myObj, nullptr);
}

// Shifting right by four bits drops the variant and leaves the tool, so two variants of one tool
// compare equal. The kind tests are narrower: a triangle is not a box, and neither a pen nor a
// mask counts as a shape.
TEST(ObjType, CodesNameTheToolInTheHighNibble) {
  EXPECT_EQ(ObjType_SquareLine >> 4, ObjType_DoubleArrow >> 4);
  EXPECT_EQ(ObjType_SmoothPen >> 4, ObjType_DisappearInk >> 4);
  EXPECT_TRUE(isBoxKind(ObjType_Round));
  EXPECT_FALSE(isBoxKind(ObjType_TriangleLine));
  EXPECT_TRUE(isTriangleKind(ObjType_Triangle));
  EXPECT_TRUE(isLineKind(ObjType_DottedLine));
  EXPECT_FALSE(isShapeKind(ObjType_SmoothPen));
  EXPECT_FALSE(isShapeKind(ObjType_Mask));
}

TEST(PaintObjFactory, ShapeCarriesTheToolChoiceAndPressPoint) {
  const auto shape = makeShapeObj(view(), ObjType_DoubleArrow, 6, kWell, {120, 340}, true);
  expectStamp(*shape);
  EXPECT_EQ(shape->nObjType, ObjType_DoubleArrow);
  EXPECT_EQ(shape->nThickness, 6);
  EXPECT_EQ(shape->paintColor, kWell);
  EXPECT_FALSE(shape->isPainted);
  EXPECT_EQ(shape->point_MouseDown, (Point2D{120, 340}));
  EXPECT_TRUE(shape->isPointMouseDown_Valid);
  EXPECT_FALSE(shape->isPointMouseUp_Valid);
  EXPECT_EQ(shape->fCX_cv, 0);  // geometry comes with the drag

  // A press outside still produces an object; just its validity flag differs.
  const auto outside = makeShapeObj(view(), ObjType_Square, 6, kWell, {1, 1}, false);
  EXPECT_FALSE(outside->isPointMouseDown_Valid);
}

TEST(PaintObjFactory, StrokeStartsWithItsPressPixel) {
  const auto pen = makePenObj(view(), ObjType_HighlighterPen, 33, kWell, {812, 403});
  expectStamp(*pen);
  EXPECT_EQ(pen->nObjType, ObjType_HighlighterPen);
  EXPECT_EQ(pen->nThickness, 33);
  EXPECT_EQ(pen->paintColor, kWell);
  EXPECT_EQ(pen->arrayPen, (std::vector<MyPenPos_4CV>{{812, 403}}));
}

// The step is the starting alpha of 153 divided by the tick count, for example 153 / 25 = 6.12.
// Indexes 0 to 3 choose 15, 25, 50 or 100 ticks, and the two tried outside that range, 4 and -1,
// fall back to 15.
TEST(PaintObjFactory, InkFadesOverTheChosenNumberOfTicks) {
  struct Case {
    long index;
    int ticks;
    float interval;
  };
  for (const Case c : {Case{0, 15, 10.2f}, Case{1, 25, 6.12f}, Case{2, 50, 3.06f},
                       Case{3, 100, 1.53f}, Case{4, 15, 10.2f}, Case{-1, 15, 10.2f}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(disappearInkFadeTicks(c.index), c.ticks);
    const auto ink = makeDisappearInkSample(view(), 6, kWell, PenEvent::MouseDragged, {1.5, 2.5},
                                            481.0f, 1507.0f, c.index);
    // Exact equality holds because both sides are the same single-precision division; the decimal
    // in the table needs the tolerant comparison that follows.
    EXPECT_EQ(ink->fAlphaInterval, 153.0f / static_cast<float>(c.ticks));
    EXPECT_FLOAT_EQ(ink->fAlphaInterval, c.interval);
    EXPECT_EQ(ink->fAlphaChannel, 153.0f);
  }
}

TEST(PaintObjFactory, InkSampleKeepsItsEventAndPoint) {
  const auto ink =
      makeDisappearInkSample(view(), 9, kWell, PenEvent::MouseUp, {10.75, 20.25}, 490, 1490, 0);
  expectStamp(*ink);
  EXPECT_EQ(ink->nObjType, ObjType_DisappearInk);
  EXPECT_EQ(ink->nThickness, 9);
  EXPECT_FALSE(ink->isMouseDown_Pen);
  EXPECT_FALSE(ink->isMouseDragged_Pen);
  EXPECT_TRUE(ink->isMouseUp_Pen);
  EXPECT_EQ(ink->point_DisappearInk, (Point2D{10.75, 20.25}));
  // The canvas coordinates are stored as the caller passed them, next to the untruncated view
  // point.
  EXPECT_EQ(ink->fDisappearInkX_cv, 490);
  EXPECT_EQ(ink->fDisappearInkY_cv, 1490);
  // Well colour with a single-precision alpha of 0.6: exactly the 153 the fading starts from.
  ASSERT_TRUE(ink->paintColor);
  EXPECT_EQ(ink->paintColor->red, 0.2);
  // The well's own alpha of 0.8 is replaced. Widened to double, 0.6f is not equal to the literal
  // 0.6, so the expected value needs the same cast.
  EXPECT_EQ(ink->paintColor->alpha, static_cast<double>(0.6f));
  EXPECT_EQ(cvRound(layerChannels(ink->paintColor)[3]), 153);
}

// Half sizes come from whole-number division: 33 gives 16, not 16.5, while nThickness and
// nEraserValue keep the full 33.
TEST(PaintObjFactory, EraserSampleIsTransparentWithIntegerHalfSizes) {
  struct Case {
    long size;
    float half;
  };
  for (const Case c : {Case{6, 3}, Case{20, 10}, Case{33, 16}}) {
    SCOPED_TRACE(c.size);
    const auto eraser = makeEraserSample(view(), c.size, PenEvent::MouseDown, {100.25, 200.75});
    expectStamp(*eraser);
    EXPECT_EQ(eraser->nObjType, ObjType_Eraser);
    EXPECT_EQ(eraser->nThickness, c.size);
    EXPECT_EQ(eraser->nEraserValue, c.size);
    EXPECT_EQ(eraser->fEraserAL_cv, c.half);
    EXPECT_EQ(eraser->fEraserAS_cv, c.half);
    EXPECT_EQ(eraser->paintColor, (PaintColor{0, 0, 0, 0}));
    EXPECT_EQ(eraser->point_MouseDown, (Point2D{100.25, 200.75}));
    // Centre untruncated: scroll origin plus the pointer, y flipped with the canvas height.
    EXPECT_FLOAT_EQ(eraser->fEraserCX_cv, 580.25f);
    // 270 + 200.75 = 470.75 from one edge of the canvas, hence 1780 - 470.75 = 1309.25 from the
    // other.
    EXPECT_FLOAT_EQ(eraser->fEraserCY_cv, 1780.0f - 470.75f);
    EXPECT_TRUE(eraser->isMouseDown_Pen);
    EXPECT_FALSE(eraser->isMouseDragged_Pen);
    EXPECT_FALSE(eraser->isMouseUp_Pen);
  }
}

// Both corners start at the press point, so the band begins with no extent. The release point
// already has a value but is not marked valid.
TEST(PaintObjFactory, RubberBandHasNoKindAndNoOrientation) {
  const auto band = makeSelectRange(view(), {40, 50}, true);
  expectStamp(*band, 0);
  EXPECT_EQ(band->nObjType, 0);
  EXPECT_EQ(band->point_MouseDown, (Point2D{40, 50}));
  EXPECT_EQ(band->point_MouseUp, (Point2D{40, 50}));
  EXPECT_TRUE(band->isPointMouseDown_Valid);
  EXPECT_FALSE(band->isPointMouseUp_Valid);
}

TEST(PaintObjFactory, OverlayBoxStartsInTheMiddleOfTheClipView) {
  // The odd size puts the centre at (640.5, 360.5), which halving in whole numbers would miss.
  for (const auto& [w, h] : {std::pair{1000, 700}, std::pair{1281, 721}}) {
    SCOPED_TRACE(w);
    const auto box = makeOverlayBox(ObjType_HighlightCircleTransparent, w, h);
    EXPECT_EQ(box->nObjType, ObjType_HighlightCircleTransparent);
    EXPECT_EQ(box->nClipViewW, w);
    EXPECT_EQ(box->nClipViewH, h);
    EXPECT_EQ(box->nStreamW, 0);
    const float cx = w * 0.5f, cy = h * 0.5f;
    EXPECT_FLOAT_EQ(box->fMH_CX_oc, cx);
    EXPECT_FLOAT_EQ(box->fMH_CY_oc, cy);
    EXPECT_FLOAT_EQ(box->fMH_AL, 150);
    EXPECT_FLOAT_EQ(box->fMH_AS, 150);
    EXPECT_FLOAT_EQ(box->fMH_minX_oc, cx - 150);
    EXPECT_FLOAT_EQ(box->fMH_minY_oc, cy - 150);
    EXPECT_FLOAT_EQ(box->fMH_maxX_oc, cx + 150);
    EXPECT_FLOAT_EQ(box->fMH_maxY_oc, cy + 150);
    EXPECT_FLOAT_EQ(box->fMH_CX_cv, cx);
    // The _cv fields measure y from the opposite edge, so the centre is h - cy. For a centred box
    // this equals cy, and the two sets of fields agree.
    EXPECT_FLOAT_EQ(box->fMH_CY_cv, h - cy);
    EXPECT_FLOAT_EQ(box->fMH_minX_cv, cx - 150);
    EXPECT_FLOAT_EQ(box->fMH_minY_cv, h - cy - 150);
    EXPECT_FLOAT_EQ(box->fMH_maxX_cv, cx + 150);
    EXPECT_FLOAT_EQ(box->fMH_maxY_cv, h - cy + 150);
  }
}

// A geometry with just the clip view filled in is accepted: the stream and canvas sizes stay 0 and
// the clip view width is still stamped.
TEST(PaintObjFactory, ObjectsMadeBeforeTheFirstFrameHaveNoSizes) {
  ViewGeometry none;
  none.clipViewW = 800;
  none.clipViewH = 600;
  const auto shape = makeShapeObj(none, ObjType_Line, 6, kWell, {0, 0}, false);
  EXPECT_EQ(shape->nStreamW, 0);
  EXPECT_EQ(shape->nStreamH_withBlack, 0);
  EXPECT_EQ(shape->nClipViewW, 800);
}
