#pragma once
// Owns: what the left tool panel does: its set-up, the arrows, the PIP button, the tool toggles
// with their option panels, sliders and ink-time pop-up, the colour button, Clear All and the grid.
// Threads: main thread; the PIP session's start and stop run on the PIP session queue.
#include <QColor>
#include <functional>
#include <optional>

class CaptureController;
class DrawingController;
class KWZRAnswerButton;
class LayoutController;
class QColorDialog;

class LeftToolPanelController {
 public:
  // The widgets are the layout's; drawing and capture are asked for layers and the PIP session.
  LeftToolPanelController(LayoutController& layout, DrawingController& drawing, CaptureController& capture);
  ~LeftToolPanelController();
  LeftToolPanelController(const LeftToolPanelController&) = delete;
  LeftToolPanelController& operator=(const LeftToolPanelController&) = delete;

  // ---- Set-up at the main view's load; reads the tool start values of GlobalVar ----
  void initializeUI_View_LSide();

  // ---- Showing and hiding the panel ----
  void display_View_LSide();
  void hidden_View_LSide();
  void Button_LSide_ArrowLeft_click();
  void Button_LSide_ArrowRight_click();

  // ---- PIP: a click starts or stops the PIP session on its queue and shows or hides its view ----
  void Button_LSide_PIP_click();

  // ---- Tools. Only one is on at a time; a chosen grid may stay on beside another ----
  enum class Tool { Mask, Highlight, GridLines, Select, Move, Shape, Pen, Eraser, LineOption };
  // Switches every tool off but `keep`, in the fixed order of Tool; the grid only when no grid is chosen.
  void switchOffTools(std::optional<Tool> keep);
  void Button_Select_click();
  void Button_Move_click();
  void Button_Shape_click();
  void Button_Pen_click();
  void Button_Eraser_click();
  void Button_LineOption_click();

  // ---- Options of the shape and pen panels, the ink time and the two sliders ----
  void shapeOptionClicked(KWZRAnswerButton* option, long code);
  void penOptionClicked(KWZRAnswerButton* option, long code);
  void update_LSideShapeButtonState();
  void update_LSidePenButtonState();
  void PopUpButton_LSide_Pen_DisappearInk_click();
  void valueChanged_LSide_Eraser();
  void valueChanged_LSide_LineOption();

  // ---- Colour, text, Clear All ----
  void Button_ColorOption_click();
  // The colour panel's colour becomes the drawing colour, shown by the two swatches.
  void changedColor(const QColor& color);
  void Button_Text_click() {}
  void Button_ClearAll_click();
  // Asks the user to confirm Clear All; true for "Clear All". Replaceable where no one can answer.
  std::function<bool()> confirmClearAll;

  // ---- Grid lines ----
  void Button_GridLines_click();
  void gridOptionClicked(KWZRAnswerButton* option, long code);
  // Redraws the grid layer at the current clip-view size and shows it.
  void update_GridLinesDisplay();

 private:
  void connectActions();
  bool askClearAll();

  LayoutController& m_Layout;
  DrawingController& m_Drawing;
  CaptureController& m_Capture;
  QColorDialog* m_ColorPanel = nullptr;
};
