// The waiting spinner over capture start, which holds the PIP and tool buttons disabled.
#include <QLabel>

#include "platform/ui/SpinningIndicator.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"

// Shows the spinner and disables thirteen buttons, first copying each one's enabled state into its
// isL_ field. The spinner's own hidden flag tells whether a wait is running, so this call and
// hidden_ProgressIndicator_Waiting work as a pair: one saves, the other restores.
void LayoutController::display_ProgressIndicator_Waiting() {
  // A second show keeps the states saved by the first.
  if (!ProgressIndicator_Waiting->isHidden()) return;
  ProgressIndicator_Waiting->show();
  ProgressIndicator_Waiting->raise();

  // The states have to be read before the loop below disables the buttons. Read afterwards, they
  // would all be false, and the end of the wait would leave the whole column disabled.
  isL_PIP_enable = Button_PIP->isEnabled();
  isL_Mask_enable = Button_Mask->isEnabled();
  isL_Highlight_enable = Button_Highlight->isEnabled();
  isL_GridLines_enable = Button_GridLines->isEnabled();
  isL_Select_enable = Button_Select->isEnabled();
  isL_Move_enable = Button_Move->isEnabled();
  isL_Shape_enable = Button_Shape->isEnabled();
  isL_Pen_enable = Button_Pen->isEnabled();
  isL_Eraser_enable = Button_Eraser->isEnabled();
  isL_LineOption_enable = Button_LineOption->isEnabled();
  isL_ColorOption_enable = Button_ColorOption->isEnabled();
  isL_Text_enable = Button_Text->isEnabled();
  isL_ClearAll_enable = Button_ClearAll->isEnabled();

  for (KWZRAnswerButton* button : {Button_PIP, Button_Mask, Button_Highlight, Button_GridLines, Button_Select, Button_Move,
                                   Button_Shape, Button_Pen, Button_Eraser, Button_LineOption, Button_ColorOption})
    button->setEnabled(false);
  TextField_ColorOptionL1->hide();
  TextField_ColorOptionL2->hide();
  Button_Text->setEnabled(false);
  Button_ClearAll->setEnabled(false);
}

// Ends the wait by giving each button the state saved when the spinner appeared: a pen button that
// was disabled before the wait stays disabled after it. Without a running wait it returns at once,
// so a stray call cannot put old saved states over the current ones.
void LayoutController::hidden_ProgressIndicator_Waiting() {
  if (ProgressIndicator_Waiting->isHidden()) return;
  ProgressIndicator_Waiting->hide();

  Button_PIP->setEnabled(isL_PIP_enable);
  Button_Mask->setEnabled(isL_Mask_enable);
  Button_Highlight->setEnabled(isL_Highlight_enable);
  Button_GridLines->setEnabled(isL_GridLines_enable);
  Button_Select->setEnabled(isL_Select_enable);
  Button_Move->setEnabled(isL_Move_enable);
  Button_Shape->setEnabled(isL_Shape_enable);
  Button_Pen->setEnabled(isL_Pen_enable);
  Button_Eraser->setEnabled(isL_Eraser_enable);
  Button_LineOption->setEnabled(isL_LineOption_enable);
  Button_ColorOption->setEnabled(isL_ColorOption_enable);
  TextField_ColorOptionL1->show();
  TextField_ColorOptionL2->show();
  Button_Text->setEnabled(isL_Text_enable);
  Button_ClearAll->setEnabled(isL_ClearAll_enable);
}
