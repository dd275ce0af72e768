#pragma once
#include <cstddef>
#include <vector>

#include "annotation/model/MyPaintObj.h"
#include "annotation/model/Point2D.h"

// The main view's annotation state: committed objects, the objects being made, the ink lists,
// the selection, the overlay boxes, the previous pointer point and the gesture and pointer
// flags. The drawing controller holds one as a member. Main thread only: the snapshot thread takes
// a copy of the committed objects (copyOfPaintObjs) on the main thread before it starts.
struct AnnotationState {
  using PaintObjList = std::vector<MyPaintObjRef>;

  // Committed annotations, eraser samples included, in drawing order: a later object lies over
  // an earlier one. The selected object is held outside it while selected.
  PaintObjList arrayPaintObjs;
  MyPaintObjRef myPaintingObj;  // the shape being made; still the last shape after its commit
  MyPaintObjRef myPenObj;       // the smooth or highlighter stroke being drawn
  PaintObjList arrayDisappearInkObjs_dragged;  // ink samples of the stroke in progress
  PaintObjList arrayDisappearInkObjs;          // ink samples of finished strokes, fading
  bool isDisappearInkObjsUpdateDone = false;   // lets the 0.2 s tick fade ink
  int nSpline_int = 5000;  // straight segments drawn through the spline of one stroke
  MyPaintObjRef mySelectRange;     // the rubber band
  MyPaintObjRef mySelectPaintObj;  // set exactly while isSelectedPaintObj_Visualizer
  MyPaintObjRef myMaskObj;
  MyPaintObjRef myHighlightObj;
  // Previous point of the gesture in progress: a view point for the PIP drag, the pan, the
  // selection move and scale and the overlay scale; a canvas pixel for the eraser stroke.
  Point2D locationPos_Visualizer_backup;

  // What the pressed button is doing.
  bool isMouseDown_MaskMove_Visualizer = false;
  bool isMouseDown_MaskScale_Visualizer = false;
  bool isMouseDown_HighlightMove_Visualizer = false;
  bool isMouseDown_HighlightScale_Visualizer = false;
  bool isMouseDown_Select_Visualizer = false;
  bool isSelectedPaintObj_Visualizer = false;  // not a button flag: an object is selected
  bool isSelectedPaintObj_Move_Visualizer = false;
  bool isSelectedPaintObj_Scale_Visualizer = false;
  bool isMouseDown_Move_Visualizer = false;
  bool isMouseDown_Move_VisualizerPIP = false;
  bool isMouseDown_Shape_Visualizer = false;  // a second press while set is ignored
  bool isMouseDown_Pen_Visualizer = false;    // likewise
  bool isMouseDown_Eraser_Visualizer = false;

  // What the pointer is over, recomputed at every pointer movement.
  bool isPosIn_USide = false;
  bool isPosIn_USideIn = false;
  bool isPosIn_USideOut = false;
  bool isPosIn_LSide = false;
  bool isPosIn_LSide_MaskExpand = false;
  bool isPosIn_LSide_HighlightExpand = false;
  bool isPosIn_LSide_GridLinesExpand = false;
  bool isPosIn_LSide_ShapeExpand = false;
  bool isPosIn_LSide_PenExpand = false;
  bool isPosIn_LSide_EraserExpand = false;
  bool isPosIn_LSide_LineOptionExpand = false;
  bool isPosIn_LSide_ArrowR = false;
  bool isPosIn_RSide = false;
  bool isPosIn_RSide_ArrowL = false;
  bool isPosIn_BSide = false;
  bool isPosIn_MenuVisualizer = false;
  bool isPosIn_SelectedPaintObj = false;
  bool isPosIn_SelectedPaintObj_P1 = false;
  bool isPosIn_SelectedPaintObj_P2 = false;
  bool isPosIn_SelectedPaintObj_P3 = false;
  bool isPosIn_SelectedPaintObj_P4 = false;
  bool isPosIn_RenderStream_Visualizer = false;
  bool isPosIn_RenderStream_VisualizerPIP = false;

  // Start of the main view: the button flags off, the three lists empty, no ink fading, 5000
  // segments per stroke. The objects being made, the selection and the boxes are left alone.
  void resetAtStartUp();

  // Takes committed object `index` out of the list as the selection. Returns false, changing
  // nothing, when the index is outside the list or an object is already selected.
  bool selectPaintObjAt(std::size_t index);

  // Puts the selected object back at the end of the list, on top of everything else, and ends
  // the selection. Returns false when nothing was selected.
  bool deselectPaintObj();

  // Independent copies of the committed objects, for a reader on another thread (the snapshot)
  // while the main thread goes on changing the originals in place.
  std::vector<MyPaintObj> copyOfPaintObjs() const;
};
