/*
 * Moves objects between the committed list and the selection, resets the gesture state and copies
 * the list. Selecting and deselecting pass on the same shared object, while copying makes
 * independent values.
 */
#include "annotation/model/AnnotationState.h"

void AnnotationState::resetAtStartUp() {
  isMouseDown_MaskMove_Visualizer = false;
  isMouseDown_MaskScale_Visualizer = false;
  isMouseDown_HighlightMove_Visualizer = false;
  isMouseDown_HighlightScale_Visualizer = false;
  isMouseDown_Select_Visualizer = false;
  isSelectedPaintObj_Visualizer = false;
  isSelectedPaintObj_Move_Visualizer = false;
  isSelectedPaintObj_Scale_Visualizer = false;
  isMouseDown_Move_Visualizer = false;
  isMouseDown_Move_VisualizerPIP = false;
  isMouseDown_Shape_Visualizer = false;
  isMouseDown_Pen_Visualizer = false;
  isMouseDown_Eraser_Visualizer = false;
  // Drops only the list's references: a shape still held by myPaintingObj lives on.
  arrayPaintObjs.clear();
  arrayDisappearInkObjs_dragged.clear();
  arrayDisappearInkObjs.clear();
  isDisappearInkObjsUpdateDone = false;
  nSpline_int = 5000;
}

bool AnnotationState::selectPaintObjAt(std::size_t index) {
  if (isSelectedPaintObj_Visualizer || index >= arrayPaintObjs.size()) return false;
  mySelectPaintObj = arrayPaintObjs[index];
  // Later objects move down one place, so indexes found earlier no longer fit: selecting 1 in A,
  // B, C leaves A, C, and deselecting gives A, C, B.
  arrayPaintObjs.erase(arrayPaintObjs.begin() + static_cast<std::ptrdiff_t>(index));
  isSelectedPaintObj_Visualizer = true;
  return true;
}

bool AnnotationState::deselectPaintObj() {
  if (!isSelectedPaintObj_Visualizer) return false;
  if (mySelectPaintObj) arrayPaintObjs.push_back(mySelectPaintObj);
  mySelectPaintObj.reset();
  isSelectedPaintObj_Visualizer = false;
  return true;
}

std::vector<MyPaintObj> AnnotationState::copyOfPaintObjs() const {
  std::vector<MyPaintObj> copies;
  copies.reserve(arrayPaintObjs.size());
  // Null entries are left out, so a copy's position can differ from its original's.
  for (const auto& obj : arrayPaintObjs)
    if (obj) copies.push_back(*obj);
  return copies;
}
