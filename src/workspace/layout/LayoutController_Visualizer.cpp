// The controls over the live picture: the camera-menu button and the mask-adjust controls.
#include "platform/ui/ImageView.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"

void LayoutController::initializeUI_Visualizer() {
  Button_Menu_Visualizer->setCanSelected(true);
  Button_Menu_Visualizer->setHasBorder(false);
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
