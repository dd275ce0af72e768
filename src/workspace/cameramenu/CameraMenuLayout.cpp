#include "workspace/cameramenu/CameraMenuLayout.h"

CameraMenuLayout cameraMenuLayout(const CameraMenuFeatures& f) {
  CameraMenuLayout l;
  // Left column, built upwards from the bottom row; optional buttons take a row only when shown.
  int row = 0;
  auto nextRow = [&row] { return kCameraMenuLeftBottomY + kCameraMenuRowStep * row++; };
  auto optionalRow = [&nextRow](CameraMenuSlot& slot, bool shown) {
    slot.shown = shown;
    if (shown) slot.y = nextRow();
  };

  l.freeze = {true, nextRow()};
  optionalRow(l.focus, f.oneButtonFocus);
  const int viewRow = nextRow();
  const bool fit = f.previewStatus == 0;
  l.oneByOne = {fit, viewRow};
  l.fit = {!fit, viewRow};
  optionalRow(l.lamp, f.lamp);
  optionalRow(l.brightness, f.brightness);
  l.resolution = {true, nextRow()};
  l.device = {true, nextRow()};

  // Right column, downwards from the top.
  int y = kCameraMenuRightTopY;
  if (f.opticalZoom) {
    l.zoom = {true, y};
    l.zoomIn.shown = l.zoomOut.shown = false;
  } else {
    l.zoomIn = {true, y};
    y -= kCameraMenuRowStep;
    l.zoomOut = {true, y};
    l.zoom.shown = false;
  }
  l.rotate = {true, y - kCameraMenuRowStep};
  return l;
}
