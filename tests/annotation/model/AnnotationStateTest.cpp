/*
 * Exercises the annotation state as a holder of shared drawing objects, from its first values
 * through a start-up reset to the passage of an object between the drawn list and the selection.
 * The list, the painting slot and the selection slot hold shared pointers, so a change made
 * through one reference shows in another, while copyOfPaintObjs gives values detached from them. A
 * selected object leaves the list until it is deselected, and a second selection is refused until
 * then.
 */
#include <gtest/gtest.h>

#include "annotation/model/AnnotationState.h"
#include "annotation/model/ObjType.h"
#include "annotation/model/PaintObjFactory.h"

namespace {

MyPaintObjRef objOfKind(long kind) {
  auto obj = std::make_shared<MyPaintObj>();
  obj->nObjType = kind;
  return obj;
}

}  // namespace

TEST(AnnotationState, StartsEmptyWithFiveThousandSegmentsPerStroke) {
  const AnnotationState state;
  EXPECT_TRUE(state.arrayPaintObjs.empty());
  EXPECT_EQ(state.myPaintingObj, nullptr);
  EXPECT_EQ(state.mySelectPaintObj, nullptr);
  EXPECT_FALSE(state.isDisappearInkObjsUpdateDone);
  EXPECT_EQ(state.nSpline_int, 5000);
  EXPECT_EQ(state.locationPos_Visualizer_backup, Point2D{});
  EXPECT_FALSE(state.isMouseDown_Shape_Visualizer);
  EXPECT_FALSE(state.isPosIn_SelectedPaintObj_P4);
}

// The fields are first given values other than the starting ones, because a reset that did nothing
// would otherwise pass too.
TEST(AnnotationState, StartUpEmptiesTheListsAndClearsTheButtonFlagsOnly) {
  AnnotationState state;
  state.arrayPaintObjs.push_back(objOfKind(ObjType_Line));
  state.arrayDisappearInkObjs.push_back(objOfKind(ObjType_DisappearInk));
  state.arrayDisappearInkObjs_dragged.push_back(objOfKind(ObjType_DisappearInk));
  state.isDisappearInkObjsUpdateDone = true;
  state.nSpline_int = 12;
  state.isMouseDown_Pen_Visualizer = true;
  state.isSelectedPaintObj_Scale_Visualizer = true;
  state.myMaskObj = makeOverlayBox(ObjType_Mask, 800, 600);

  state.resetAtStartUp();

  EXPECT_TRUE(state.arrayPaintObjs.empty());
  EXPECT_TRUE(state.arrayDisappearInkObjs.empty());
  EXPECT_TRUE(state.arrayDisappearInkObjs_dragged.empty());
  EXPECT_FALSE(state.isDisappearInkObjsUpdateDone);
  EXPECT_EQ(state.nSpline_int, 5000);
  EXPECT_FALSE(state.isMouseDown_Pen_Visualizer);
  EXPECT_FALSE(state.isSelectedPaintObj_Scale_Visualizer);
  // The mask is the counterexample: the reset leaves an existing overlay object in place.
  EXPECT_NE(state.myMaskObj, nullptr);
}

TEST(AnnotationState, CommittedShapeIsTheObjectThatWasDrawn) {
  AnnotationState state;
  state.myPaintingObj = makeShapeObj({}, ObjType_Square, 6, {1, 0, 0, 1}, {10, 10}, true);
  state.arrayPaintObjs.push_back(state.myPaintingObj);
  state.myPaintingObj->fCX_cv = 42;  // a later change through either reference is seen by both
  EXPECT_EQ(state.arrayPaintObjs.back().get(), state.myPaintingObj.get());
  EXPECT_EQ(state.arrayPaintObjs.back()->fCX_cv, 42);

  // Clear All empties the list; the last shape made is still referred to.
  state.arrayPaintObjs.clear();
  ASSERT_NE(state.myPaintingObj, nullptr);
  EXPECT_EQ(state.myPaintingObj->fCX_cv, 42);
}

TEST(AnnotationState, SelectionTakesTheObjectOutAndDeselectionPutsItOnTop) {
  AnnotationState state;
  const auto a = objOfKind(ObjType_Line), b = objOfKind(ObjType_Round),
             c = objOfKind(ObjType_Eraser);
  state.arrayPaintObjs = {a, b, c};

  ASSERT_TRUE(state.selectPaintObjAt(1));
  EXPECT_TRUE(state.isSelectedPaintObj_Visualizer);
  EXPECT_EQ(state.mySelectPaintObj, b);
  EXPECT_EQ(state.arrayPaintObjs, (AnnotationState::PaintObjList{a, c}));
  // Index 0 is valid here, as a and c are still listed, so the refusal comes from b being
  // selected.
  EXPECT_FALSE(state.selectPaintObjAt(0));  // one selection at a time

  ASSERT_TRUE(state.deselectPaintObj());
  EXPECT_FALSE(state.isSelectedPaintObj_Visualizer);
  EXPECT_EQ(state.mySelectPaintObj, nullptr);
  // The object is appended and does not return to its old index 1, so selecting and deselecting
  // changes the stacking order.
  EXPECT_EQ(state.arrayPaintObjs, (AnnotationState::PaintObjList{a, c, b}));
  EXPECT_FALSE(state.deselectPaintObj());
  // With three objects back in the list, 3 is one past the last index, and nothing is selected
  // that could cause the refusal instead.
  EXPECT_FALSE(state.selectPaintObjAt(3));
}

TEST(AnnotationState, SnapshotCopyIsUnaffectedByLaterChanges) {
  AnnotationState state;
  auto pen = makePenObj({}, ObjType_SmoothPen, 6, {0, 0, 1, 1}, {5, 6});
  state.arrayPaintObjs.push_back(pen);

  const auto copies = state.copyOfPaintObjs();
  pen->arrayPen.push_back({7, 8});
  pen->fCX_cv = 99;
  state.arrayPaintObjs.clear();

  ASSERT_EQ(copies.size(), 1u);
  // The pen now holds two points, but the copy has its own vector with the press point alone.
  EXPECT_EQ(copies[0].arrayPen.size(), 1u);
  EXPECT_EQ(copies[0].fCX_cv, 0);
}
