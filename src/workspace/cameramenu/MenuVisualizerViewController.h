#pragma once
// Owns the camera menu hub of one opening: its twelve buttons and, while it is shown, its
// observers. Main thread only; observers posted from other threads hand their step to it.
#include <QWidget>

#include "platform/foundation/NotificationCenter.h"
#include "workspace/cameramenu/CameraMenuLayout.h"

class KWZRAnswerButton;

// The camera menu: six buttons that open a sub-menu (device, resolution, brightness, lamp,
// optical zoom, rotation) and six that act at once (1:1, fit, focus, freeze, zoom in and out).
// A fresh hub is made at each opening and keeps nothing between openings.
class MenuVisualizerViewController : public QWidget {
 public:
  explicit MenuVisualizerViewController(QWidget* parent = nullptr);
  ~MenuVisualizerViewController() override;

  // Opens a fresh hub beside the camera-menu button.
  static MenuVisualizerViewController* openFrom(QWidget* menuButton);

  KWZRAnswerButton* Button_Device = nullptr;
  KWZRAnswerButton* Button_Resolution = nullptr;
  KWZRAnswerButton* Button_Brightness = nullptr;
  KWZRAnswerButton* Button_Lamp = nullptr;
  KWZRAnswerButton* Button_1by1 = nullptr;
  KWZRAnswerButton* Button_Fit = nullptr;
  KWZRAnswerButton* Button_Focus = nullptr;
  KWZRAnswerButton* Button_Freeze = nullptr;
  KWZRAnswerButton* Button_Zoom = nullptr;
  KWZRAnswerButton* Button_ZoomIn = nullptr;
  KWZRAnswerButton* Button_ZoomOut = nullptr;
  KWZRAnswerButton* Button_Rotate = nullptr;

  void viewDidLoad();
  void viewWillAppear();
  void viewWillDisappear();
  void updateComponentsPosition();
  void setupTooltips();
  void setupTooltips_Enable();
  void setupTooltips_Disable();

  void Button_1by1_click(KWZRAnswerButton* sender);
  void Button_Fit_click(KWZRAnswerButton* sender);
  void Button_ZoomIn_click(KWZRAnswerButton* sender);
  void Button_ZoomOut_click(KWZRAnswerButton* sender);
  void Button_Focus_click(KWZRAnswerButton* sender);
  void Button_Freeze_click(KWZRAnswerButton* sender);

  void notify_SetButtonDeviceStatus_Normal();
  void setButtonDeviceStatus_Normal();
  void setButtonResolutionStatus_Normal();
  void setButtonBrightnessStatus_Normal();
  void setButtonLampStatus_Normal();
  void setButtonZoomStatus_Normal();
  void setButtonRotateStatus_Normal();

  void notify_disableMenuVBtn();
  void notify_enableMenuVBtn();
  void func_disableMenuVBtn();
  void func_enableMenuVBtn();

 private:
  // The twelve buttons in declaration order, with their keys.
  struct ButtonEntry;
  static const ButtonEntry kButtons[12];
  KWZRAnswerButton* buttonOf(const ButtonEntry& entry);
  void openSubMenu(KWZRAnswerButton* button);
  // What the Freeze button shows at an opening: whether the picture is frozen now.
  bool isPictureFrozen() const;

  platform::ObserverSet observers_;
};

// The hub's features for the main camera and its controller as the shared state holds them.
CameraMenuFeatures currentCameraMenuFeatures();
