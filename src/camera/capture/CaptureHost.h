#pragma once

// What capture asks of the views it cannot see: the preview's next frame redone in full, the
// waiting spinner, the picture of a camera that is gone, and the left panel's connection
// indicator and PIP button. The main view answers; each call but requestFirstRender is made on
// the main thread.
class CaptureHost {
 public:
  virtual ~CaptureHost() = default;
  // The next rendered frame redoes the first-render work; any thread.
  virtual void requestFirstRender() = 0;
  virtual void display_ProgressIndicator_Waiting() = 0;
  virtual void display_LSide_DeviceConnect() = 0;
  virtual void display_LSide_DeviceDisconnect() = 0;
  // The camera is gone: no picture is shown as live (the view is black, the PIP view empty) and
  // the indicator shows no camera, until capture starts again.
  virtual void display_NoCamera() = 0;
  virtual void enable_Button_LSide_PIP() = 0;
  virtual void disable_Button_LSide_PIP() = 0;
};
