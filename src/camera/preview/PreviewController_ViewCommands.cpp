// The camera menu's view commands on the main  The handlers only change the shared view
// state; the frame path applies it to the next frame.
#include <string>

#include "annotation/drawing/DrawingController.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/MyVideo.h"
#include "camera/preview/PreviewController.h"
#include "camera/preview/PreviewGeometry.h"
#include "camera/preview/ViewCommands.h"
#include "platform/foundation/MainThread.h"
#include "state/GlobalVar.h"

namespace {

// Accepts a std::string or a C string. An empty object or one of another type gives an empty text,
// and so does a null C string, from which a std::string must not be built.
std::string textOf(const std::any& object) {
  if (const auto* text = std::any_cast<std::string>(&object)) return *text;
  if (const auto* text = std::any_cast<const char*>(&object)) return *text ? *text : "";
  return {};
}

}  // namespace

// The lambdas hold a bare this, so the controller must outlive these registrations.
void PreviewController::registerViewCommandObservers() {
  using platform::Notification;
  m_ViewCommandObservers.add("event_MenuV_1by1", [this](const Notification& n) { notify_MenuV_1by1(n); });
  m_ViewCommandObservers.add("event_MenuV_Fit", [this](const Notification& n) { notify_MenuV_Fit(n); });
  m_ViewCommandObservers.add("event_MenuV_ZoomIn", [this](const Notification& n) { notify_MenuV_ZoomIn(n); });
  m_ViewCommandObservers.add("event_MenuV_ZoomOut", [this](const Notification& n) { notify_MenuV_ZoomOut(n); });
  m_ViewCommandObservers.add("event_MenuV_Freeze", [this](const Notification& n) { notify_MenuV_Freeze(n); });
}

void PreviewController::notify_MenuV_1by1(const platform::Notification&) {
  platform::runOnMainSync([this] { func_MenuV_1by1(); });
}

void PreviewController::notify_MenuV_Fit(const platform::Notification&) {
  platform::runOnMainSync([this] { func_MenuV_Fit(); });
}

void PreviewController::func_MenuV_1by1() {
  GlobalVar::sharedInstance().nPreviewStatus_Visualizer = PreviewStatus_1by1;
  // Choosing 1by1 again leaves the status unchanged, which detectFirstRender cannot notice; the
  // flag still gets the canvas centred once more.
  is1stRenderPreview = true;
}

void PreviewController::func_MenuV_Fit() {
  GlobalVar::sharedInstance().nPreviewStatus_Visualizer = PreviewStatus_Fit;
  is1stRenderPreview = true;
}

void PreviewController::notify_MenuV_ZoomIn(const platform::Notification&) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.nPreviewStatus_Visualizer = PreviewStatus_Zoom;
  // The render task stores the drawn zoom back, so a step taken from the Fit view starts at the
  // fit. effectiveZoom applies the limits when the next frame is drawn.
  stepZoom(g.fZoomValue_Visualizer, +1);
  // Raised last, because from the second step on the status stays at Zoom and only this flag
  // brings the first-render work for the new canvas size.
  is1stRenderPreview = true;
}

void PreviewController::notify_MenuV_ZoomOut(const platform::Notification&) {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.nPreviewStatus_Visualizer = PreviewStatus_Zoom;
  stepZoom(g.fZoomValue_Visualizer, -1);
  is1stRenderPreview = true;
}

void PreviewController::notify_MenuV_Freeze(const platform::Notification& notification) {
  GlobalVar& g = GlobalVar::sharedInstance();
  const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_Visualizer;
  // While this is set the render task keeps its last stream picture, but each arriving frame still
  // redraws it, so zoom and rotation go on working. With no camera selected the class is passed as
  // empty text.
  g.isEnable_FreezeLiveVideo_Visualizer = softwareFreezeAfterCommand(
      textOf(notification.object), camera ? camera->strEU_Class : std::string(), g.isEnable_FreezeLiveVideo_Visualizer);
}
