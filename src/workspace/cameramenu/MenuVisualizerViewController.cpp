/*
 * Runs the camera hub: twelve buttons that post preview events, send commands to the main camera
 * or open a sub-menu. The constructor makes the buttons from one table; each opening then lays
 * them out for the current camera, sets the Freeze state, registers observers and enables or
 * disables buttons by the recording state. An opener stays selected while its sub-menu is open,
 * and the sub-menu's closing event sets it back to normal. Camera, controller and preview state
 * are read from GlobalVar at each use, so the hub keeps no copy.
 */
#include "workspace/cameramenu/MenuVisualizerViewController.h"

#include <QThread>
#include <memory>
#include <utility>
#include <vector>

#include "camera/devices/MyVideo.h"
#include "camera/uvc/TQUVCController.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/cameramenu/MenuButtonLook.h"
#include "workspace/cameramenu/MenuVBrightnessViewController.h"
#include "workspace/cameramenu/MenuVDevViewController.h"
#include "workspace/cameramenu/MenuVLampViewController.h"
#include "workspace/cameramenu/MenuVResViewController.h"
#include "workspace/cameramenu/MenuVRotateViewController.h"
#include "workspace/cameramenu/MenuVZoomViewController.h"
#include "workspace/cameramenu/PopoverPresentation.h"

namespace {

constexpr int kViewWidth = 330;
constexpr int kViewHeight = 392;
constexpr int kTopMargin = 12;
constexpr int kLeftX = 12;
constexpr int kRightX = 172;
constexpr int kButtonWidth = 146;
constexpr int kButtonHeight = 32;

bool isSet(const std::shared_ptr<MyVideo>& camera, bool MyVideo::*flag) { return camera && camera.get()->*flag; }

}  // namespace

// The outlet is a pointer to member, so one static table serves each instance of the hub.
// canSelected is true for buttons that hold a state, the sub-menu openers and Freeze, and false
// for those that act once per click.
struct MenuVisualizerViewController::ButtonEntry {
  KWZRAnswerButton* MenuVisualizerViewController::*outlet;
  const char* titleKey;
  bool canSelected;
  const char* tooltipKey;
  int x;
  int y;  // where the window layout puts it before the opening's layout moves it
};

// The left column's y values are those of a camera with all optional buttons shown: Freeze at 131,
// then steps of 36 up to Device at 347. Buttons that replace each other share a place, as 1:1 and
// Fit at 203 or Zoom and Zoom In at 92.
const MenuVisualizerViewController::ButtonEntry MenuVisualizerViewController::kButtons[12] = {
    {&MenuVisualizerViewController::Button_Device, "Device", true, "Tooltip_Device", kLeftX, 347},
    {&MenuVisualizerViewController::Button_Resolution, "Resolution", true, "Tooltip_Resolution", kLeftX, 311},
    {&MenuVisualizerViewController::Button_Brightness, "Brightness", true, "Tooltip_Brightness", kLeftX, 275},
    {&MenuVisualizerViewController::Button_Lamp, "Lamp", true, "Tooltip_Lamp", kLeftX, 239},
    {&MenuVisualizerViewController::Button_1by1, "1:1", false, "Tooltip_1by1", kLeftX, 203},
    {&MenuVisualizerViewController::Button_Fit, "Fit", false, "Tooltip_Fit", kLeftX, 203},
    {&MenuVisualizerViewController::Button_Focus, "Focus", false, "Tooltip_Focus", kLeftX, 167},
    {&MenuVisualizerViewController::Button_Freeze, "Freeze Video", true, "Tooltip_Freeze", kLeftX, 131},
    {&MenuVisualizerViewController::Button_Zoom, "Zoom", true, "Tooltip_Zoom", kRightX, 92},
    {&MenuVisualizerViewController::Button_ZoomIn, "Zoom In", false, "Tooltip_ZoomIn", kRightX, 92},
    {&MenuVisualizerViewController::Button_ZoomOut, "Zoom Out", false, "Tooltip_ZoomOut", kRightX, 56},
    {&MenuVisualizerViewController::Button_Rotate, "Rotate", true, "Tooltip_Rotate", kRightX, 20},
};

KWZRAnswerButton* MenuVisualizerViewController::buttonOf(const ButtonEntry& entry) { return this->*entry.outlet; }

// Brightness comes from the live controller, the other camera features from flags of the camera
// entry. With neither camera nor controller they are all false, and cameraMenuLayout then hides
// Focus, Lamp and Brightness and shows Zoom In and Zoom Out in place of Zoom.
CameraMenuFeatures currentCameraMenuFeatures() {
  GlobalVar& g = GlobalVar::sharedInstance();
  const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_Visualizer;
  const std::shared_ptr<TQUVCController> uvc = g.uvcSelectedVideo_Visualizer;
  CameraMenuFeatures f;
  f.oneButtonFocus = isSet(camera, &MyVideo::isSupportEU_OneButtonAF);
  f.lamp = isSet(camera, &MyVideo::isSupportEU_Lamp);
  f.brightness = uvc && uvc->brightSupported();
  f.opticalZoom = isSet(camera, &MyVideo::isSupportPU_Zoom);
  f.previewStatus = g.nPreviewStatus_Visualizer;
  return f;
}

// The buttons become children of this widget, which deletes them. viewDidLoad has to run after the
// loop, because it reaches the buttons through the outlets filled there.
MenuVisualizerViewController::MenuVisualizerViewController(QWidget* parent) : QWidget(parent) {
  setFixedSize(kViewWidth, kViewHeight);
  applyMenuViewLook(this);
  for (const ButtonEntry& entry : kButtons) {
    auto* button = new KWZRAnswerButton;
    applyMenuButtonLook(button);
    button->setParent(this);
    platform::setFrame(button, {double(entry.x), double(entry.y), kButtonWidth, kButtonHeight});
    this->*entry.outlet = button;
  }
  for (KWZRAnswerButton* opener : {Button_Device, Button_Resolution, Button_Brightness, Button_Lamp, Button_Zoom, Button_Rotate})
    opener->setAction([this](KWZRAnswerButton* sender) { openSubMenu(sender); });
  Button_1by1->setAction([this](KWZRAnswerButton* sender) { Button_1by1_click(sender); });
  Button_Fit->setAction([this](KWZRAnswerButton* sender) { Button_Fit_click(sender); });
  Button_ZoomIn->setAction([this](KWZRAnswerButton* sender) { Button_ZoomIn_click(sender); });
  Button_ZoomOut->setAction([this](KWZRAnswerButton* sender) { Button_ZoomOut_click(sender); });
  Button_Focus->setAction([this](KWZRAnswerButton* sender) { Button_Focus_click(sender); });
  Button_Freeze->setAction([this](KWZRAnswerButton* sender) { Button_Freeze_click(sender); });
  viewDidLoad();
}

MenuVisualizerViewController::~MenuVisualizerViewController() = default;

MenuVisualizerViewController* MenuVisualizerViewController::openFrom(QWidget* menuButton) {
  return presentAsPopover<MenuVisualizerViewController>(menuButton, platform::Popover::Edge::Below);
}

void MenuVisualizerViewController::viewDidLoad() {
  for (const ButtonEntry& entry : kButtons) {
    KWZRAnswerButton* button = buttonOf(entry);
    button->setCanSelected(entry.canSelected);
    button->setHasBorder(false);
    button->setTitle(QString::fromStdString(platform::format("  %s", platform::localizedString(entry.titleKey, "").c_str())));
  }
}

void MenuVisualizerViewController::viewWillAppear() {
  updateComponentsPosition();
  setupTooltips();
  // The Freeze toggle starts each opening showing whether the picture is frozen now, so that its
  // next click does the opposite of what the user sees.
  Button_Freeze->setButtonState(isPictureFrozen() ? ButtonState_Selected : ButtonState_Normal);

  // A notification may be posted from another thread, and Qt widgets may be touched only on the
  // main one. The step names the button to reset, so five events share this wrapper.
  auto onMain = [this](void (MenuVisualizerViewController::*step)()) {
    return [this, step](const platform::Notification&) { platform::runOnMainSync([this, step] { (this->*step)(); }); };
  };
  // Device is handled apart because its closing can also close the hub.
  observers_.add("event_SetButtonDeviceStatus_Normal",
                 [this](const platform::Notification&) { notify_SetButtonDeviceStatus_Normal(); });
  observers_.add("event_SetButtonResolutionStatus_Normal", onMain(&MenuVisualizerViewController::setButtonResolutionStatus_Normal));
  observers_.add("event_SetButtonBrightnessStatus_Normal", onMain(&MenuVisualizerViewController::setButtonBrightnessStatus_Normal));
  observers_.add("event_SetButtonLampStatus_Normal", onMain(&MenuVisualizerViewController::setButtonLampStatus_Normal));
  observers_.add("event_SetButtonZoomStatus_Normal", onMain(&MenuVisualizerViewController::setButtonZoomStatus_Normal));
  observers_.add("event_SetButtonRotateStatus_Normal", onMain(&MenuVisualizerViewController::setButtonRotateStatus_Normal));
  observers_.add("event_disableMenuVBtn", [this](const platform::Notification&) { notify_disableMenuVBtn(); });
  observers_.add("event_enableMenuVBtn", [this](const platform::Notification&) { notify_enableMenuVBtn(); });

  platform::NotificationCenter::defaultCenter().post("event_deselectingObj");
  // Recording may have started or stopped while the hub was closed and its observers were gone, so
  // the enabled state is taken from the flag at each opening.
  const bool recording = GlobalVar::sharedInstance().isVideoRecording;
  platform::runOnMainSync([this, recording] { recording ? func_disableMenuVBtn() : func_enableMenuVBtn(); });
}

void MenuVisualizerViewController::viewWillDisappear() {
  // The observers capture this and are added again at each opening, so they must end with the
  // opening; otherwise an event would be handled twice or reach a deleted hub.
  observers_.clear();
  platform::NotificationCenter::defaultCenter().post("event_SetButtonMenuVisualizerStatus_Normal");
}

// Places the buttons for the current camera and fits the height to them. Without optional buttons
// Device lands at 239 and the height is 239 + 32 + 12 = 283; with Focus, Lamp and Brightness it
// lands at 347 and the height is 391.
void MenuVisualizerViewController::updateComponentsPosition() {
  const CameraMenuLayout layout = cameraMenuLayout(currentCameraMenuFeatures());
  // The hub is as tall as its left column needs. Frames are bottom-up, so each keeps its place
  // from the bottom edge when the height changes.
  std::vector<std::pair<KWZRAnswerButton*, platform::ViewRect>> frames;
  // Taken before the height changes, because a bottom-up y is measured from the bottom edge. At
  // height 392 a button with y 131 has its top at 392 - 131 - 32 = 229 in Qt's coordinates; at
  // height 283 the same y means 120.
  for (const ButtonEntry& entry : kButtons) frames.emplace_back(buttonOf(entry), platform::frameOf(buttonOf(entry)));
  // The optional needs no test here: cameraMenuLayout gives Device a row whatever the features
  // are.
  setFixedHeight(*layout.device.y + kButtonHeight + kTopMargin);
  for (const auto& [button, frame] : frames) platform::setFrame(button, frame);
  auto place = [](KWZRAnswerButton* button, const CameraMenuSlot& slot) {
    if (slot.y) {
      platform::ViewRect frame = platform::frameOf(button);
      frame.y = *slot.y;
      platform::setFrame(button, frame);
    }
    button->setVisible(slot.shown);
  };
  place(Button_Device, layout.device);
  place(Button_Resolution, layout.resolution);
  place(Button_Brightness, layout.brightness);
  place(Button_Lamp, layout.lamp);
  place(Button_1by1, layout.oneByOne);
  place(Button_Fit, layout.fit);
  place(Button_Focus, layout.focus);
  place(Button_Freeze, layout.freeze);
  place(Button_Zoom, layout.zoom);
  place(Button_ZoomIn, layout.zoomIn);
  place(Button_ZoomOut, layout.zoomOut);
  place(Button_Rotate, layout.rotate);
}

void MenuVisualizerViewController::setupTooltips() {
  // The setting is stored as text; a value other than 1 removes the tooltips, including those set
  // at an earlier opening.
  if (platform::intValue(GlobalVar::sharedInstance().strSettings_General_ShowTooltip_Current.get()) == 1)
    setupTooltips_Enable();
  else
    setupTooltips_Disable();
}

void MenuVisualizerViewController::setupTooltips_Enable() {
  for (const ButtonEntry& entry : kButtons)
    buttonOf(entry)->setToolTip(QString::fromStdString(platform::localizedString(entry.tooltipKey, "")));
}

void MenuVisualizerViewController::setupTooltips_Disable() {
  for (const ButtonEntry& entry : kButtons) buttonOf(entry)->setToolTip({});
}

// The layout is worked out only when the hub opens, so the click itself swaps the two buttons that
// share one row. At opening, 1:1 is shown for preview status 0 and Fit for the others.
void MenuVisualizerViewController::Button_1by1_click(KWZRAnswerButton*) {
  Button_1by1->hide();
  Button_Fit->show();
  platform::NotificationCenter::defaultCenter().post("event_MenuV_1by1");
}

void MenuVisualizerViewController::Button_Fit_click(KWZRAnswerButton*) {
  Button_Fit->hide();
  Button_1by1->show();
  platform::NotificationCenter::defaultCenter().post("event_MenuV_Fit");
}

void MenuVisualizerViewController::Button_ZoomIn_click(KWZRAnswerButton*) {
  platform::NotificationCenter::defaultCenter().post("event_MenuV_ZoomIn");
}

void MenuVisualizerViewController::Button_ZoomOut_click(KWZRAnswerButton*) {
  platform::NotificationCenter::defaultCenter().post("event_MenuV_ZoomOut");
}

// Starts one focusing run on a camera that declares it. The class decides the way: R7N takes a
// single command, R7M and R3M are driven through the auto-focus switch, and another class gets
// nothing even with the feature flag set.
void MenuVisualizerViewController::Button_Focus_click(KWZRAnswerButton*) {
  GlobalVar& g = GlobalVar::sharedInstance();
  const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_Visualizer;
  if (!isSet(camera, &MyVideo::isSupportEU_OneButtonAF)) return;
  const std::shared_ptr<TQUVCController> uvc = g.uvcSelectedVideo_Visualizer;
  if (!uvc) return;
  if (camera->strEU_Class == "R7N") {
    // The focus command is sent by the argument of this log call, so taking out the log line would
    // take out the command.
    platform::systemLog(platform::format("<* One Button AF return:%d *>", uvc->set_R7N_OneButtonAF(1)));
  } else if (camera->strEU_Class == "R7M" || camera->strEU_Class == "R3M") {
    platform::systemLog(platform::format("<* AF support:%d, AF:%dc *>", int(uvc->autoFocusSupported()), int(uvc->autoFocus())));
    // Switching auto-focus off and on again makes these cameras focus once.
    uvc->setAutoFocus(false);
    QThread::msleep(200);
    uvc->setAutoFocus(true);
  }
}

// The click has already changed the button when this runs, so its state is what the user wants:
// Selected means freeze. An R7N camera with the freeze flag is commanded itself, while the event
// goes out for every camera, carrying "1" or "0" as text.
void MenuVisualizerViewController::Button_Freeze_click(KWZRAnswerButton*) {
  GlobalVar& g = GlobalVar::sharedInstance();
  const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_Visualizer;
  const std::shared_ptr<TQUVCController> uvc = g.uvcSelectedVideo_Visualizer;
  const int freeze = Button_Freeze->buttonState() == ButtonState_Selected ? 1 : 0;
  // Here too the argument of the log call is what sends the command.
  if (isSet(camera, &MyVideo::isSupportEU_Freeze) && camera->strEU_Class == "R7N" && uvc)
    platform::systemLog(platform::format("<* Freeze return:%d *>", uvc->set_R7N_FreezeControl(freeze)));
  platform::NotificationCenter::defaultCenter().post("event_MenuV_Freeze", std::string(freeze ? "1" : "0"));
}

// For an R7N, a missing flag or controller counts as not frozen, and so does an answer other than
// 1. Other cameras, and no camera at all, use the flag in GlobalVar.
bool MenuVisualizerViewController::isPictureFrozen() const {
  GlobalVar& g = GlobalVar::sharedInstance();
  const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_Visualizer;
  if (camera && camera->strEU_Class == "R7N") {
    // Such a camera freezes its own picture; it is asked, as nothing here keeps its state.
    const std::shared_ptr<TQUVCController> uvc = g.uvcSelectedVideo_Visualizer;
    return camera->isSupportEU_Freeze && uvc && uvc->get_R7N_FreezeControl() == 1;
  }
  return g.isEnable_FreezeLiveVideo_Visualizer;
}

// Opens the sub-menu that belongs to the clicked button. The button stays Selected until the
// sub-menu's closing event sets it to Normal, so that the next click selects it and opens the menu
// again.
void MenuVisualizerViewController::openSubMenu(KWZRAnswerButton* button) {
  // A click that switched the button off came while its sub-menu was being dismissed.
  if (button->buttonState() != ButtonState_Selected) return;
  const auto edge = platform::Popover::Edge::Right;
  if (button == Button_Device) presentAsPopover<MenuVDevViewController>(button, edge);
  else if (button == Button_Resolution) presentAsPopover<MenuVResViewController>(button, edge);
  else if (button == Button_Brightness) presentAsPopover<MenuVBrightnessViewController>(button, edge);
  else if (button == Button_Lamp) presentAsPopover<MenuVLampViewController>(button, edge);
  else if (button == Button_Zoom) presentAsPopover<MenuVZoomViewController>(button, edge);
  else if (button == Button_Rotate) presentAsPopover<MenuVRotateViewController>(button, edge);
}

// The button is reset first. If another camera was chosen, the hub then closes, because its
// buttons are laid out only at opening and would still match the old camera.
void MenuVisualizerViewController::notify_SetButtonDeviceStatus_Normal() {
  platform::runOnMainSync([this] { setButtonDeviceStatus_Normal(); });
  GlobalVar& g = GlobalVar::sharedInstance();
  if (g.isMENUVisualizer_DeviceChanged) {
    // Cleared before closing, so one change closes the hub once and the next opening starts with
    // the flag off.
    g.isMENUVisualizer_DeviceChanged = false;
    platform::runOnMainSync([this] { window()->close(); });
  }
}

void MenuVisualizerViewController::setButtonDeviceStatus_Normal() { Button_Device->setButtonState(ButtonState_Normal); }
void MenuVisualizerViewController::setButtonResolutionStatus_Normal() { Button_Resolution->setButtonState(ButtonState_Normal); }
void MenuVisualizerViewController::setButtonBrightnessStatus_Normal() { Button_Brightness->setButtonState(ButtonState_Normal); }
void MenuVisualizerViewController::setButtonLampStatus_Normal() { Button_Lamp->setButtonState(ButtonState_Normal); }
void MenuVisualizerViewController::setButtonZoomStatus_Normal() { Button_Zoom->setButtonState(ButtonState_Normal); }
void MenuVisualizerViewController::setButtonRotateStatus_Normal() { Button_Rotate->setButtonState(ButtonState_Normal); }

void MenuVisualizerViewController::notify_disableMenuVBtn() {
  platform::runOnMainSync([this] { func_disableMenuVBtn(); });
}

void MenuVisualizerViewController::notify_enableMenuVBtn() {
  platform::runOnMainSync([this] { func_enableMenuVBtn(); });
}

// Blocks these four buttons during recording and leaves the others usable. The list must match the
// one in func_enableMenuVBtn, or a button would stay disabled after recording ends.
void MenuVisualizerViewController::func_disableMenuVBtn() {
  for (KWZRAnswerButton* button : {Button_Device, Button_Resolution, Button_Freeze, Button_Rotate}) button->setEnabled(false);
}

void MenuVisualizerViewController::func_enableMenuVBtn() {
  for (KWZRAnswerButton* button : {Button_Device, Button_Resolution, Button_Freeze, Button_Rotate}) button->setEnabled(true);
}
