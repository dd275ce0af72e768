#pragma once
// Owns the brightness pop-over of one opening: its slider and value label. Main thread only.
#include "workspace/cameramenu/UvcSliderViewController.h"

// The main camera's brightness, on a slider over the control's own range.
class MenuVBrightnessViewController : public UvcSliderViewController {
 public:
  explicit MenuVBrightnessViewController(QWidget* parent = nullptr);

  QSlider* const& Slider_Brightness = slider_;
  QLabel* const& TextField_CurrentValue = label_;

  void valueChanged_Brightness() { valueChanged(); }
};
