/*
 * Drives the camera menu's hub as a user would and checks its button layout, its button states,
 * the notifications it posts and the requests that reach the simulated camera. A test first
 * chooses a main camera and sets the shared state, then opens the hub, since opening reads both.
 * Clicks take effect on a later turn of the event loop, so settle comes between a click and its
 * checks. Camera effects are read from the simulated firmware or its request log.
 */
#include <QApplication>
#include <QPointer>
#include <any>
#include <string>

#include "CameraMenuFixture.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/cameramenu/MenuVisualizerViewController.h"

namespace {

using Hub = MenuVisualizerViewController;

// A hub as one opening makes it: loaded, then about to appear.
struct OpenHub {
  // The destructor's body runs before this member is destroyed, so the hub is told of its closing
  // while it still exists, even when a test returns early.
  Hub hub;
  OpenHub() { hub.viewWillAppear(); }
  ~OpenHub() { hub.viewWillDisappear(); }
};

// Sends the whole sequence of a real click, pointer entering and leaving included. The button's
// action is still pending on return.
void click(KWZRAnswerButton* button) {
  button->mouseEntered();
  button->mouseDown();
  button->mouseUp();
  button->mouseExited();
}

double yOf(KWZRAnswerButton* button) { return platform::frameOf(button).y; }

}  // namespace

TEST_F(CameraMenu, ACameraWithEveryOptionFillsBothColumns) {
  useMainCamera("R7N", {.oneButtonFocus = true, .lamp = true, .freeze = true, .rotate = true, .zoom = true});
  // The Brightness row depends on the controller. Were it missing, the rows behind it would close
  // up and the positions below would fail for a misleading reason.
  ASSERT_TRUE(GlobalVar::sharedInstance().uvcSelectedVideo_Visualizer.get()->brightSupported());
  OpenHub open;
  Hub& h = open.hub;
  struct Row {
    KWZRAnswerButton* button;
    double y;
  };
  // Rows are 36 apart. One column counts up from 131, so its seventh button, Device, is at 131 + 6
  // * 36 = 347; the other counts down from 92, so Rotate is at 92 - 36 = 56.
  for (const Row r : {Row{h.Button_Freeze, 131}, Row{h.Button_Focus, 167}, Row{h.Button_1by1, 203}, Row{h.Button_Lamp, 239},
                      Row{h.Button_Brightness, 275}, Row{h.Button_Resolution, 311}, Row{h.Button_Device, 347},
                      Row{h.Button_Zoom, 92}, Row{h.Button_Rotate, 56}}) {
    EXPECT_EQ(yOf(r.button), r.y) << r.button->title().toStdString();
    EXPECT_FALSE(r.button->isHidden()) << r.button->title().toStdString();
  }
  EXPECT_TRUE(h.Button_Fit->isHidden());
  EXPECT_TRUE(h.Button_ZoomIn->isHidden());
  EXPECT_TRUE(h.Button_ZoomOut->isHidden());
}

TEST_F(CameraMenu, ACameraWithNoOptionShowsOnlyTheCommonButtons) {
  // No controller at all: brightness cannot be offered.
  useMainCamera("INVALID", {});
  GlobalVar::sharedInstance().uvcSelectedVideo_Visualizer = nullptr;
  // With status 1 the hub opens offering Fit; with the 0 left by SetUp it offers 1:1.
  GlobalVar::sharedInstance().nPreviewStatus_Visualizer = 1;
  OpenHub open;
  Hub& h = open.hub;
  struct Row {
    KWZRAnswerButton* button;
    double y;
  };
  // Absent buttons leave no gap: without Focus, Fit moves to 167, and without Lamp and Brightness,
  // Resolution follows at 203. The ZoomIn and ZoomOut pair takes two rows in place of the single
  // Zoom, which pushes Rotate from 56 to 20. Freeze and Rotate are shown although their feature
  // flags are false.
  for (const Row r : {Row{h.Button_Freeze, 131}, Row{h.Button_Fit, 167}, Row{h.Button_Resolution, 203},
                      Row{h.Button_Device, 239}, Row{h.Button_ZoomIn, 92}, Row{h.Button_ZoomOut, 56},
                      Row{h.Button_Rotate, 20}}) {
    EXPECT_EQ(yOf(r.button), r.y) << r.button->title().toStdString();
    EXPECT_FALSE(r.button->isHidden()) << r.button->title().toStdString();
  }
  for (KWZRAnswerButton* hidden : {h.Button_Focus, h.Button_Lamp, h.Button_Brightness, h.Button_Zoom, h.Button_1by1})
    EXPECT_TRUE(hidden->isHidden()) << hidden->title().toStdString();
}

TEST_F(CameraMenu, TitlesAndToggleModesFollowTheButtonTable) {
  // The hub is never told that it will appear: titles and toggle modes are there from
  // construction, with no main camera chosen.
  Hub h;
  EXPECT_EQ(h.Button_Freeze->title(), "  Freeze Video");
  EXPECT_EQ(h.Button_1by1->title(), "  1:1");
  for (KWZRAnswerButton* toggle : {h.Button_Device, h.Button_Resolution, h.Button_Brightness, h.Button_Lamp,
                                   h.Button_Freeze, h.Button_Zoom, h.Button_Rotate})
    EXPECT_TRUE(toggle->canSelected()) << toggle->title().toStdString();
  for (KWZRAnswerButton* push : {h.Button_1by1, h.Button_Fit, h.Button_Focus, h.Button_ZoomIn, h.Button_ZoomOut})
    EXPECT_FALSE(push->canSelected()) << push->title().toStdString();
}

TEST_F(CameraMenu, OpeningDeselectsTheAnnotationAndClosingResetsTheMenuButton) {
  useMainCamera("R7M", {});
  {
    // The inner block ends the opening, so the closing notification is posted before the last
    // check.
    OpenHub open;
    EXPECT_EQ(posted("event_deselectingObj"), 1);
    EXPECT_EQ(posted("event_SetButtonMenuVisualizerStatus_Normal"), 0);
  }
  EXPECT_EQ(posted("event_SetButtonMenuVisualizerStatus_Normal"), 1);
}

TEST_F(CameraMenu, DeviceResolutionFreezeAndRotateAreDisabledWhileRecording) {
  useMainCamera("R7N", {.oneButtonFocus = true, .lamp = true, .zoom = true});
  // Set before opening, because the hub takes its first state from this flag. It stays true to the
  // end of the test, so the later changes come from the notifications alone.
  GlobalVar::sharedInstance().isVideoRecording = true;
  OpenHub open;
  Hub& h = open.hub;
  auto expectRecordingState = [&h](bool recording) {
    for (KWZRAnswerButton* b : {h.Button_Device, h.Button_Resolution, h.Button_Freeze, h.Button_Rotate})
      EXPECT_EQ(b->isEnabled(), !recording) << b->title().toStdString();
    // These stay usable during a recording; the check covers hidden buttons too.
    for (KWZRAnswerButton* b : {h.Button_Brightness, h.Button_Lamp, h.Button_1by1, h.Button_Fit, h.Button_Focus,
                                h.Button_Zoom, h.Button_ZoomIn, h.Button_ZoomOut})
      EXPECT_TRUE(b->isEnabled()) << b->title().toStdString();
  };
  expectRecordingState(true);
  platform::NotificationCenter::defaultCenter().post("event_enableMenuVBtn");
  expectRecordingState(false);
  platform::NotificationCenter::defaultCenter().post("event_disableMenuVBtn");
  expectRecordingState(true);
}

TEST_F(CameraMenu, AClosedHubNoLongerFollowsTheRecording) {
  useMainCamera("R7M", {});
  // A bare Hub instead of OpenHub, since the hub has to outlive its own closing to be checked
  // afterwards.
  Hub h;
  h.viewWillAppear();
  h.viewWillDisappear();
  platform::NotificationCenter::defaultCenter().post("event_disableMenuVBtn");
  EXPECT_TRUE(h.Button_Device->isEnabled());
}

TEST_F(CameraMenu, SubMenuClosingPutsItsButtonBackToNormal) {
  useMainCamera("R7M", {});
  OpenHub open;
  Hub& h = open.hub;
  struct Pair {
    KWZRAnswerButton* button;
    const char* notification;
  };
  for (const Pair p : {Pair{h.Button_Device, "event_SetButtonDeviceStatus_Normal"},
                       Pair{h.Button_Resolution, "event_SetButtonResolutionStatus_Normal"},
                       Pair{h.Button_Brightness, "event_SetButtonBrightnessStatus_Normal"},
                       Pair{h.Button_Lamp, "event_SetButtonLampStatus_Normal"},
                       Pair{h.Button_Zoom, "event_SetButtonZoomStatus_Normal"},
                       Pair{h.Button_Rotate, "event_SetButtonRotateStatus_Normal"}}) {
    // The state is set by hand, so no sub-menu has to be opened. For the Device row the hub stays
    // open, as SetUp cleared isMENUVisualizer_DeviceChanged.
    p.button->setButtonState(ButtonState_Selected);
    platform::NotificationCenter::defaultCenter().post(p.notification);
    EXPECT_EQ(p.button->buttonState(), ButtonState_Normal) << p.notification;
  }
}

TEST_F(CameraMenu, TheHubClosesWhenTheDeviceMenuClosesAfterACameraChange) {
  useMainCamera("R7M", {});
  QWidget anchor;
  anchor.resize(48, 48);
  anchor.show();
  // QPointer turns null when its object is deleted, so the test can wait for the window to go
  // without touching a dangling pointer.
  QPointer<Hub> hub = Hub::openFrom(&anchor);
  QPointer<QWidget> window = hub->window();
  ASSERT_TRUE(window->isVisible());

  // Closed without a camera change: the hub stays.
  platform::NotificationCenter::defaultCenter().post("event_SetButtonDeviceStatus_Normal");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(posted("event_SetButtonMenuVisualizerStatus_Normal"), 0);

  GlobalVar::sharedInstance().isMENUVisualizer_DeviceChanged = true;
  platform::NotificationCenter::defaultCenter().post("event_SetButtonDeviceStatus_Normal");
  // The hub uses the flag up, so the next closing of the device menu does not close a hub again.
  EXPECT_FALSE(GlobalVar::sharedInstance().isMENUVisualizer_DeviceChanged);
  EXPECT_EQ(posted("event_SetButtonMenuVisualizerStatus_Normal"), 1);
  // Closing hides the window at once, but its deletion comes on a later turn of the event loop.
  EXPECT_TRUE(runEventLoopUntil([&] { return window.isNull(); })) << "the closed pop-over goes";
}

TEST_F(CameraMenu, OneByOneAndFitTakeEachOthersPlace) {
  useMainCamera("R7M", {});
  OpenHub open;
  Hub& h = open.hub;
  // Read before the click, while 1:1 is still the button shown; Fit must then appear at the same
  // y.
  const double row = yOf(h.Button_1by1);
  click(h.Button_1by1);
  settle();
  EXPECT_EQ(posted("event_MenuV_1by1"), 1);
  EXPECT_TRUE(h.Button_1by1->isHidden());
  EXPECT_FALSE(h.Button_Fit->isHidden());
  EXPECT_EQ(yOf(h.Button_Fit), row);
  click(h.Button_Fit);
  settle();
  EXPECT_EQ(posted("event_MenuV_Fit"), 1);
  EXPECT_FALSE(h.Button_1by1->isHidden());
  EXPECT_TRUE(h.Button_Fit->isHidden());
}

TEST_F(CameraMenu, QuickZoomClicksAreEachPosted) {
  useMainCamera("R7M", {});
  OpenHub open;
  Hub& h = open.hub;
  // Three clicks before the event loop turns even once, then two the other way.
  for (int i = 0; i < 3; ++i) click(h.Button_ZoomIn);
  for (int i = 0; i < 2; ++i) click(h.Button_ZoomOut);
  settle();
  // Pending clicks are not merged: three clicks and then two give exactly 3 and 2 posts.
  EXPECT_EQ(posted("event_MenuV_ZoomIn"), 3);
  EXPECT_EQ(posted("event_MenuV_ZoomOut"), 2);
  EXPECT_FALSE(h.Button_1by1->isHidden()) << "zooming leaves the 1:1/Fit choice as it was";
}

TEST_F(CameraMenu, FreezeForASelfFreezingCameraCommandsItAndPostsTheSetting) {
  useMainCamera("R7N", {.freeze = true});
  OpenHub open;
  Hub& h = open.hub;
  std::string object;
  platform::ObserverSet spy;
  // The setting travels as a std::string inside std::any; any_cast throws if the posted object has
  // another type.
  spy.add("event_MenuV_Freeze", [&object](const platform::Notification& n) { object = std::any_cast<std::string>(n.object); });
  click(h.Button_Freeze);
  settle();
  EXPECT_EQ(object, "1");
  // The camera's own value follows the posted setting: 1 after the first click, 0 after the
  // second.
  EXPECT_EQ(firmware().vendorValue(0x0A), 1) << "the camera froze itself";
  click(h.Button_Freeze);
  settle();
  EXPECT_EQ(object, "0");
  EXPECT_EQ(firmware().vendorValue(0x0A), 0);
}

TEST_F(CameraMenu, FreezeForASoftwareFrozenCameraSendsNothing) {
  // The freeze flag is set here as well, so it is the class R7M, not the flag, that keeps the hub
  // from commanding the camera.
  useMainCamera("R7M", {.freeze = true});
  OpenHub open;
  // Drops whatever opening the hub may have sent, so the log holds only what the click causes.
  clearSentToCamera();
  click(open.hub.Button_Freeze);
  settle();
  EXPECT_EQ(posted("event_MenuV_Freeze"), 1);
  EXPECT_TRUE(sentToCamera().empty());
}

TEST_F(CameraMenu, TheFreezeButtonShowsWhetherThePictureIsFrozenAtEachOpening) {
  useMainCamera("R7M", {});
  GlobalVar::sharedInstance().isEnable_FreezeLiveVideo_Visualizer = true;
  {
    OpenHub open;
    EXPECT_EQ(open.hub.Button_Freeze->buttonState(), ButtonState_Selected);
  }
  GlobalVar::sharedInstance().isEnable_FreezeLiveVideo_Visualizer = false;
  {
    OpenHub open;
    EXPECT_EQ(open.hub.Button_Freeze->buttonState(), ButtonState_Normal);
  }
  // A camera that freezes itself is asked.
  useMainCamera("R7N", {.freeze = true});
  // The shared flag is false by now, so a Selected button can only come from the value held by the
  // camera.
  firmware().setVendorValue(0x0A, 1);
  {
    OpenHub open;
    EXPECT_EQ(open.hub.Button_Freeze->buttonState(), ButtonState_Selected);
  }
}

TEST_F(CameraMenu, FocusOfASelfFocusingCameraSendsTheVendorCommand) {
  useMainCamera("R7N", {.oneButtonFocus = true});
  OpenHub open;
  // Has to exist before the click, or the logged result would be missed.
  LogCapture log;
  click(open.hub.Button_Focus);
  settle();
  EXPECT_EQ(firmware().vendorValue(0x0E), 1);
  EXPECT_TRUE(log.contains("<* One Button AF return:1 *>"));
}

TEST_F(CameraMenu, FocusOfAnR7MCameraSwitchesAutoFocusOffAndOnAgain) {
  useMainCamera("R7M", {.oneButtonFocus = true});
  OpenHub open;
  clearSentToCamera();
  click(open.hub.Button_Focus);
  settle();
  // Two writes of the auto-focus control (camera terminal 1, selector 0x08): 0 then 1.
  std::vector<std::uint8_t> written;
  // Keeps only class requests from host to interface (0x21). The selector is the high byte of
  // wValue, so 0x08 gives 0x0800, and the high byte of wIndex is the terminal; its low byte, the
  // interface, is ignored.
  for (const auto& r : sentToCamera())
    if (r.bmRequestType == 0x21 && r.wValue == 0x0800 && (r.wIndex >> 8) == 1) written.push_back(r.data.at(0));
  EXPECT_EQ(written, (std::vector<std::uint8_t>{0, 1}));
  // The order matters: ending on 1 leaves auto-focus switched on.
  EXPECT_EQ(firmware().currentValue(1, 0x08), 1);
}

TEST_F(CameraMenu, FocusIsIgnoredWithoutOneButtonFocus) {
  useMainCamera("R7N", {});
  OpenHub open;
  clearSentToCamera();
  // Calls the handler directly, so its own check of the feature is tested whether or not the
  // button is shown, and no settle is needed.
  open.hub.Button_Focus_click(open.hub.Button_Focus);
  EXPECT_TRUE(sentToCamera().empty());
}
