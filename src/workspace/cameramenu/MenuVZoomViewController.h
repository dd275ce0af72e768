#pragma once
// Owns the optical zoom pop-over of one opening: its slider and value label. Main thread only.
#include "workspace/cameramenu/UvcSliderViewController.h"

// The main camera's optical zoom, on a slider over the control's own range.
class MenuVZoomViewController : public UvcSliderViewController {
 public:
  explicit MenuVZoomViewController(QWidget* parent = nullptr);

  QSlider* const& Slider_Zoom = slider_;
  QLabel* const& TextField_Zoom = label_;

  void valueChanged_Zoom() { valueChanged(); }
};
