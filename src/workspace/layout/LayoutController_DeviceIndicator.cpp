// The left tool panel's connection indicator and the enabled state of its PIP button, set by
// the device search's hand-off.
#include "platform/ui/ImageView.h"
#include "state/GlobalVar.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"

const char* linkImageForMainMode(long mainMode) {
  switch (mainMode) {
    case 0: return "Link_USB";
    case 1: return "Link_WiFi_AP";
    case 2: return "Link_WiFi_STA";
    default: return nullptr;
  }
}

void LayoutController::display_LSide_DeviceConnect() {
  Button_DeviceDisconnect->hide();
  Button_DeviceConnect->show();
  if (const char* link = linkImageForMainMode(GlobalVar::sharedInstance().nMainMode))
    ImageView_DeviceConnect->setImage(platform::Image::named(link));
}

void LayoutController::display_LSide_DeviceDisconnect() {
  Button_DeviceDisconnect->show();
  Button_DeviceConnect->hide();
  ImageView_DeviceConnect->setImage(platform::Image());
}

void LayoutController::enable_Button_LSide_PIP() { Button_PIP->setEnabled(true); }

void LayoutController::disable_Button_LSide_PIP() { Button_PIP->setEnabled(false); }
