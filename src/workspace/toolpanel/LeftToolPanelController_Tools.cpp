// The tool toggles: switching a tool on switches the others off in one fixed order first, so
// only one tool is on at a time; a chosen grid is the one tool allowed to stay on beside another.
#include <QWidget>

#include "annotation/drawing/DrawingController.h"
#include "annotation/model/ObjType.h"
#include "state/GlobalVar.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/toolpanel/LeftToolPanelController.h"

namespace {

bool isOn(const KWZRAnswerButton* button) { return button->buttonState() == ButtonState_Selected; }

// A tool whose flag is set is reset: flag cleared, button back to normal. Returns whether it was on.
bool resetTool(std::atomic<bool>& flag, KWZRAnswerButton* button) {
  if (!flag.load()) return false;
  flag = false;
  button->setButtonState(ButtonState_Normal);
  return true;
}

}  // namespace

void LeftToolPanelController::switchOffTools(std::optional<Tool> keep) {
  LayoutController& l = m_Layout;
  GlobalVar& g = GlobalVar::sharedInstance();
  auto skip = [&](Tool tool) { return keep && *keep == tool; };

  // Neither overlay can be on here: while one is, the other tool buttons are disabled.
  if (!skip(Tool::Mask)) l.View_LSide_MaskExpand->hide();
  if (!skip(Tool::Highlight)) l.View_LSide_HighlightExpand->hide();
  if (!skip(Tool::GridLines)) {
    l.View_LSide_GridLinesExpand->hide();
    // A chosen grid stays drawn beside the new tool; "None" would only leave the button lit.
    if (g.nLSideSelected_GridLines.load() == GridLines_None) {
      l.Button_GridLines->setButtonState(ButtonState_Normal);
      g.isLSideSelected_GridLines = false;
    }
  }
  if (!skip(Tool::Select)) {
    if (g.isLSideSelected_Select) m_Drawing.deselecting_ShapeObj();
    resetTool(g.isLSideSelected_Select, l.Button_Select);
  }
  if (!skip(Tool::Move)) resetTool(g.isLSideSelected_Move, l.Button_Move);
  if (!skip(Tool::Shape)) {
    l.View_LSide_ShapeExpand->hide();
    resetTool(g.isLSideSelected_Shape, l.Button_Shape);
  }
  if (!skip(Tool::Pen)) {
    l.View_LSide_PenExpand->hide();
    resetTool(g.isLSideSelected_Pen, l.Button_Pen);
  }
  if (!skip(Tool::Eraser)) {
    l.View_LSide_EraserExpand->hide();
    // The eraser's outline lives on the painting layer.
    if (resetTool(g.isLSideSelected_Eraser, l.Button_Eraser)) m_Drawing.draw_Clear_myPaintingObj();
  }
  if (!skip(Tool::LineOption)) {
    l.View_LSide_LineOptionExpand->hide();
    resetTool(g.isLSideSelected_LineOption, l.Button_LineOption);
  }
}

void LeftToolPanelController::Button_Select_click() {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (isOn(m_Layout.Button_Select)) {
    switchOffTools(Tool::Select);
    g.isLSideSelected_Select = true;
  } else {
    m_Drawing.deselecting_ShapeObj();
    g.isLSideSelected_Select = false;
  }
}

void LeftToolPanelController::Button_Move_click() {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (isOn(m_Layout.Button_Move)) {
    switchOffTools(Tool::Move);
    m_Drawing.setPointerCursor(PointerCursor::OpenHand);
    g.isLSideSelected_Move = true;
  } else {
    m_Drawing.setPointerCursor(PointerCursor::Arrow);
    g.isLSideSelected_Move = false;
  }
}

void LeftToolPanelController::Button_Shape_click() {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (isOn(m_Layout.Button_Shape)) {
    switchOffTools(Tool::Shape);
    m_Layout.View_LSide_ShapeExpand->show();
    g.isLSideSelected_Shape = true;
    update_LSideShapeButtonState();
  } else {
    m_Layout.View_LSide_ShapeExpand->hide();
    g.isLSideSelected_Shape = false;
  }
}

void LeftToolPanelController::Button_Pen_click() {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (isOn(m_Layout.Button_Pen)) {
    switchOffTools(Tool::Pen);
    m_Layout.View_LSide_PenExpand->show();
    g.isLSideSelected_Pen = true;
    update_LSidePenButtonState();
  } else {
    m_Layout.View_LSide_PenExpand->hide();
    g.isLSideSelected_Pen = false;
  }
}

void LeftToolPanelController::Button_Eraser_click() {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (isOn(m_Layout.Button_Eraser)) {
    switchOffTools(Tool::Eraser);
    m_Layout.View_LSide_EraserExpand->show();
    g.isLSideSelected_Eraser = true;
  } else {
    m_Layout.View_LSide_EraserExpand->hide();
    g.isLSideSelected_Eraser = false;
    m_Drawing.draw_Clear_myPaintingObj();
  }
}

void LeftToolPanelController::Button_LineOption_click() {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (isOn(m_Layout.Button_LineOption)) {
    switchOffTools(Tool::LineOption);
    m_Layout.View_LSide_LineOptionExpand->show();
    g.isLSideSelected_LineOption = true;
  } else {
    m_Layout.View_LSide_LineOptionExpand->hide();
    g.isLSideSelected_LineOption = false;
  }
}
