// The controls over the live picture: the camera-menu button and the mask-adjust controls.
#include "platform/ui/ImageView.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/cameramenu/MenuVisualizerViewController.h"
#include "workspace/layout/LayoutController.h"

void LayoutController::initializeUI_Visualizer() {
  Button_Menu_Visualizer->setCanSelected(true);
  Button_Menu_Visualizer->setHasBorder(false);
  // Camera menu wiring: the click that selects the button opens a fresh hub beside it.
  Button_Menu_Visualizer->setAction([](KWZRAnswerButton* button) {
    if (button->buttonState() == ButtonState_Selected) MenuVisualizerViewController::openFrom(button);
  });
  for (KWZRAnswerButton* adjust : {Button_AdjBlack_Visualizer, Button_AdjTransparent_Visualizer, Button_AdjCancel_Visualizer}) {
    adjust->setCanSelected(false);
    adjust->hide();
  }
  ImageView_AdjScale_Visualizer->setImage(platform::Image::named("AdjMaskScale_Normal"));
  ImageView_AdjScale_Visualizer->hide();
}

void LayoutController::notify_SetButtonMenuVisualizerStatus_Normal() {
  Button_Menu_Visualizer->setButtonState(ButtonState_Normal);
}
