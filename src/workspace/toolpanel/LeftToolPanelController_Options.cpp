// The shape and pen panels' options, the ink time and the two sliders.
#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include "state/GlobalVar.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/toolpanel/LeftToolPanelController.h"
#include "workspace/toolpanel/ToolOptions.h"

// The code is stored before update_LSideShapeButtonState() runs, because that method lights the
// button matching the stored code and sets the rest to normal. That is why chooseOption() is told
// not to clear the others. A click on the shape already chosen stores nothing.
void LeftToolPanelController::shapeOptionClicked(KWZRAnswerButton* option, long code) {
  if (chooseOption(shapeOptions(m_Layout), option, false)) {
    GlobalVar::sharedInstance().nLSideSelected_Shape = code;
    update_LSideShapeButtonState();
  }
  // A choice closes the panel; the shape tool stays on.
  m_Layout.View_LSide_ShapeExpand->hide();
}

void LeftToolPanelController::penOptionClicked(KWZRAnswerButton* option, long code) {
  if (chooseOption(penOptions(m_Layout), option, false)) {
    GlobalVar::sharedInstance().nLSideSelected_Pen = code;
    update_LSidePenButtonState();
  }
  m_Layout.View_LSide_PenExpand->hide();
}

void LeftToolPanelController::update_LSideShapeButtonState() {
  showChosenOption(shapeOptions(m_Layout), GlobalVar::sharedInstance().nLSideSelected_Shape.load());
}

// The ink time list follows the pen: choosing another pen disables it, choosing the disappearing
// ink enables it again.
void LeftToolPanelController::update_LSidePenButtonState() {
  const long pen = GlobalVar::sharedInstance().nLSideSelected_Pen.load();
  showChosenOption(penOptions(m_Layout), pen);
  m_Layout.PopUpButton_LSide_Pen_DisappearInk->setEnabled(pen == ObjType_DisappearInk);
}

// Stores the position in the list, not the seconds: "10 Seconds" is index 2. The signal also comes
// when the user picks the same entry again, hence the comparison.
void LeftToolPanelController::PopUpButton_LSide_Pen_DisappearInk_click() {
  GlobalVar& g = GlobalVar::sharedInstance();
  const long index = m_Layout.PopUpButton_LSide_Pen_DisappearInk->currentIndex();
  if (index != g.nLSideSelected_Pen_DisappearInk.load()) g.nLSideSelected_Pen_DisappearInk = index;
}

// Runs for changes made in code as well as by dragging, so set-up has to block the slider's
// signals.
void LeftToolPanelController::valueChanged_LSide_Eraser() {
  const int value = m_Layout.Slider_LSide_Eraser->value();
  m_Layout.TextField_LSide_Eraser->setText(QString::number(value));
  GlobalVar::sharedInstance().nLSideSelected_Eraser = value;
}

void LeftToolPanelController::valueChanged_LSide_LineOption() {
  const int value = m_Layout.Slider_LSide_LineOption->value();
  m_Layout.TextField_LSide_LineOption->setText(QString::number(value));
  GlobalVar::sharedInstance().nLSideSelected_LineOption = value;
}
