#pragma once
#include "platform/ui/TrackingArea.h"

// What the layout hands up: the pointer events of the main view's tracking area, on the main
// thread. The main view answers.
class LayoutHost {
 public:
  virtual ~LayoutHost() = default;
  virtual void trackingAreaEvent(const platform::TrackingArea::Event& event) = 0;
};
