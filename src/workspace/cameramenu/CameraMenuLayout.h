#pragma once
#include <optional>

// Where the camera menu's buttons go for what the main camera supports. Pure rule, no widgets.

// What the hub needs to know of the main camera and the preview.
struct CameraMenuFeatures {
  bool oneButtonFocus = false;  // the camera's table entry declares one-button focus
  bool lamp = false;            // the table entry declares a lamp
  bool brightness = false;      // the camera's UVC controller offers brightness
  bool opticalZoom = false;     // the table entry declares an optical zoom
  long previewStatus = 0;       // 0 fit, 1 one-to-one, 2 zoom
};

// One button's place: shown or hidden, and the y of its frame's lower edge in the hub's
// bottom-up coordinates when it gets a row (a hidden button that takes no row keeps its frame).
struct CameraMenuSlot {
  bool shown = false;
  std::optional<int> y;
};

struct CameraMenuLayout {
  CameraMenuSlot device, resolution, brightness, lamp, oneByOne, fit, focus, freeze, zoom, zoomIn, zoomOut, rotate;
};

inline constexpr int kCameraMenuLeftBottomY = 131;
inline constexpr int kCameraMenuRightTopY = 92;
inline constexpr int kCameraMenuRowStep = 36;

CameraMenuLayout cameraMenuLayout(const CameraMenuFeatures& features);
