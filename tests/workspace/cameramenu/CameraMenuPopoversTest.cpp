/*
 * Drives the camera menu's pop-overs against a simulated camera. Tests prepare the camera and the
 * shared GlobalVar state first, because a menu controller reads them when it is constructed, and
 * then act on its widgets. The outcome is read from three sides: the selection kept in GlobalVar,
 * the notifications counted by posted(), and the requests or values that reached the simulated
 * firmware. Recurring rules are that opening a menu is not a choice, that picking the current
 * entry restarts nothing, and that a closing pop-over notifies the hub.
 */
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>

#include "CameraMenuFixture.h"
#include "camera/devices/MyVideoFormat.h"
#include "platform/usb/UvcCodes.h"
#include "platform/usb/simulated/SimulatedDescriptors.h"
#include "state/GlobalVar.h"
#include "support/LogCapture.h"
#include "workspace/cameramenu/MenuVBrightnessViewController.h"
#include "workspace/cameramenu/MenuVDevViewController.h"
#include "workspace/cameramenu/MenuVLampViewController.h"
#include "workspace/cameramenu/MenuVResViewController.h"
#include "workspace/cameramenu/MenuVRotateViewController.h"
#include "workspace/cameramenu/MenuVZoomViewController.h"

using platform::usb::simulated::kDocumentCameraInputTerminal;
using platform::usb::simulated::kDocumentCameraProcessingUnit;
namespace uvc = platform::usb::uvc;

namespace {

constexpr std::uint8_t kVendorLamp = 0x09;
constexpr std::uint8_t kVendorRotate = 0x1A;

// A user's click on a row, as the list reports it.
void pickRow(QListWidget* list, int row) { list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect); }

// Finds the first format of the selected camera with exactly this size; -1 means the list has
// none.
long formatIndexOfSize(int width, int height) {
  const auto formats = GlobalVar::sharedInstance().arrayMySelectedVideoFormats_Visualizer.get();
  for (std::size_t i = 0; i < formats.size(); ++i)
    if (formats[i]->width == width && formats[i]->height == height) return long(i);
  return -1;
}

}  // namespace

// Device pop-over

TEST_F(CameraMenu, OpeningTheDeviceMenuShowsTheCurrentCameraWithoutChoosingIt) {
  useDetectedCameras();
  GlobalVar::sharedInstance().indexOfSelectedVideo_Visualizer = 1;
  // Left by a change earlier in this opening of the hub: only a pick of the user's may clear it.
  GlobalVar::sharedInstance().isMENUVisualizer_DeviceChanged = true;
  // Captured only from here, so that lines logged during the set-up above do not count as a pick.
  LogCapture log;
  MenuVDevViewController menu;
  EXPECT_EQ(menu.TableView_Device->count(), 2);
  EXPECT_EQ(menu.TableView_Device->currentRow(), 1);
  EXPECT_EQ(menu.PopUpButton_Device->currentIndex(), 1);
  EXPECT_EQ(menu.PopUpButton_Device->itemText(0).toStdString(), "1 : Tarvel Glintframe 830");
  EXPECT_EQ(posted("event_ChangeDevice_Visualizer"), 0);
  EXPECT_TRUE(GlobalVar::sharedInstance().isMENUVisualizer_DeviceChanged);
  EXPECT_TRUE(log.lines().empty()) << "no pick was logged";
}

TEST_F(CameraMenu, PickingTheCurrentCameraChangesNothing) {
  useDetectedCameras();
  GlobalVar& g = GlobalVar::sharedInstance();
  const auto before = g.mySelectedVideo_Visualizer.get();
  // Set beforehand, so that finding it false below proves the pick cleared it.
  g.isMENUVisualizer_DeviceChanged = true;
  MenuVDevViewController menu;
  // Row 0 is already current; setting it again on a selected row would change no selection and
  // signal nothing. Clearing the selection first makes the pick a real selection change.
  menu.TableView_Device->clearSelection();
  pickRow(menu.TableView_Device, 0);
  EXPECT_EQ(posted("event_ChangeDevice_Visualizer"), 0);
  EXPECT_EQ(g.mySelectedVideo_Visualizer.get(), before);
  EXPECT_FALSE(g.isMENUVisualizer_DeviceChanged) << "so the hub stays open";
}

TEST_F(CameraMenu, PickingAnotherCameraRestartsCaptureOnceWithItsDefaultSize) {
  useDetectedCameras();
  GlobalVar& g = GlobalVar::sharedInstance();
  const auto second = g.myDevices.get()->arrayVisualizerMain.get().at(1);
  g.indexOfSelectedVideoFormat_Visualizer = 0;
  MenuVDevViewController menu;
  pickRow(menu.TableView_Device, 1);
  EXPECT_EQ(posted("event_ChangeDevice_Visualizer"), 1);
  EXPECT_TRUE(g.isMENUVisualizer_DeviceChanged);
  EXPECT_EQ(g.indexOfSelectedVideo_Visualizer, 1);
  EXPECT_EQ(g.mySelectedVideo_Visualizer.get(), second);
  const auto format = g.mySelectedVideoFormat_Visualizer.get();
  ASSERT_TRUE(format);
  EXPECT_EQ(format->width, second->nDefaultResolutionWidth);
  EXPECT_EQ(format->height, second->nDefaultResolutionHeight);
  EXPECT_EQ(g.indexOfSelectedVideoFormat_Visualizer, formatIndexOfSize(1920, 1080));
  // Index and format object must agree. at() also throws for -1, so a missing 1920 x 1080 format
  // cannot pass by comparing -1 with -1 above.
  EXPECT_EQ(g.arrayMySelectedVideoFormats_Visualizer.get().at(g.indexOfSelectedVideoFormat_Visualizer), format);

  // That camera picked again in this opening (through the pop-up) clears the flag and restarts
  // nothing, so the hub stays open.
  menu.PopUpButton_Device->setCurrentIndex(1);
  // Setting the index in code does not emit the combo box's activated signal, so the handler is
  // called directly.
  menu.PopUpButton_Device_click();
  EXPECT_FALSE(g.isMENUVisualizer_DeviceChanged);
  EXPECT_EQ(posted("event_ChangeDevice_Visualizer"), 1);
}

TEST_F(CameraMenu, ACameraWithoutItsDefaultSizeStartsWithItsLastFormat) {
  useDetectedCameras();
  GlobalVar& g = GlobalVar::sharedInstance();
  auto cameras = g.myDevices.get()->arrayVisualizerMain.get();
  // A copy: changing the detected object itself would also change it for whoever else holds the
  // pointer.
  auto odd = std::make_shared<MyVideo>(*cameras[1]);
  odd->nDefaultResolutionWidth = 1234;
  odd->nDefaultResolutionHeight = 567;
  cameras[1] = odd;
  // The vector above is a local copy, so the altered camera counts only once the list is stored
  // back.
  g.myDevices.get()->arrayVisualizerMain.set(cameras);
  chooseMainCamera(1);
  EXPECT_EQ(posted("event_ChangeDevice_Visualizer"), 1) << "capture follows the camera the state names";
  const auto formats = g.arrayMySelectedVideoFormats_Visualizer.get();
  // No format measures 1234 x 567, so the choice falls back to the end of the list: with n
  // formats, index n - 1.
  EXPECT_EQ(g.indexOfSelectedVideoFormat_Visualizer, long(formats.size()) - 1);
  EXPECT_EQ(g.mySelectedVideoFormat_Visualizer.get(), formats.back());
  EXPECT_EQ(g.mySelectedVideo_Visualizer.get(), odd);
}

TEST_F(CameraMenu, TheCameraPopUpPicksLikeTheTableButLeavesItsSelection) {
  useDetectedCameras();
  MenuVDevViewController menu;
  menu.PopUpButton_Device->setCurrentIndex(1);
  menu.PopUpButton_Device_click();
  EXPECT_EQ(posted("event_ChangeDevice_Visualizer"), 1);
  EXPECT_EQ(menu.TableView_Device->currentRow(), 0);
}

TEST_F(CameraMenu, PowerLineRadiosShowAndSetTheCamerasFrequency) {
  useDetectedCameras();
  // The simulated camera powers on at 50 Hz.
  MenuVDevViewController menu;
  EXPECT_TRUE(menu.RadioButton_50Hz->isEnabled());
  EXPECT_TRUE(menu.RadioButton_50Hz->isChecked());
  EXPECT_FALSE(menu.RadioButton_60Hz->isChecked());
  EXPECT_EQ(menu.RadioButton_60Hz->text(), "60 Hz");
  menu.RadioButton_60Hz->click();
  EXPECT_FALSE(menu.RadioButton_50Hz->isChecked());
  // In the UVC power line control 1 stands for 50 Hz and 2 for 60 Hz.
  EXPECT_EQ(firmware().currentValue(kDocumentCameraProcessingUnit, uvc::kPuPowerLineFrequency), 2);
  menu.RadioButton_50Hz->click();
  EXPECT_EQ(firmware().currentValue(kDocumentCameraProcessingUnit, uvc::kPuPowerLineFrequency), 1);
}

TEST_F(CameraMenu, PowerLineRadiosAreOffAndDisabledWithoutTheControl) {
  useDetectedCameras();
  // Drops the camera's controller before the menu is built, which leaves no frequency to show:
  // both radios end up unchecked, not one of them by default.
  GlobalVar::sharedInstance().uvcSelectedVideo_Visualizer = nullptr;
  MenuVDevViewController menu;
  EXPECT_FALSE(menu.Label_PowerLineFrequency->isEnabled());
  for (QRadioButton* radio : {menu.RadioButton_50Hz, menu.RadioButton_60Hz}) {
    EXPECT_FALSE(radio->isEnabled());
    EXPECT_FALSE(radio->isChecked());
  }
}

// Resolution pop-over

TEST_F(CameraMenu, OpeningTheResolutionMenuSelectsTheCurrentFormatWithoutRestarting) {
  useDetectedCameras();
  GlobalVar& g = GlobalVar::sharedInstance();
  // Table rows run parallel to the format list, so index 2 must select row 2.
  g.indexOfSelectedVideoFormat_Visualizer = 2;
  LogCapture log;
  MenuVResViewController menu;
  const auto formats = g.arrayMySelectedVideoFormats_Visualizer.get();
  ASSERT_EQ(menu.TableView_Format->count(), int(formats.size()));
  EXPECT_EQ(menu.TableView_Format->item(2)->text().toStdString(), formats[2]->strDisplayDescription);
  EXPECT_EQ(menu.TableView_Format->currentRow(), 2);
  EXPECT_EQ(posted("event_ChangeDeviceFormat_Visualizer"), 0);
  EXPECT_TRUE(log.lines().empty()) << "no pick was logged";
}

TEST_F(CameraMenu, PickingTheCurrentFormatChangesNothingAnotherRestartsOncePerPick) {
  useDetectedCameras();
  GlobalVar& g = GlobalVar::sharedInstance();
  const auto formats = g.arrayMySelectedVideoFormats_Visualizer.get();
  // Rows 1 and 2 are used below, and formats[2] would be read past the end of a shorter list.
  ASSERT_GE(formats.size(), 3u);
  MenuVResViewController menu;
  menu.TableView_Format->clearSelection();
  pickRow(menu.TableView_Format, 0);
  EXPECT_EQ(posted("event_ChangeDeviceFormat_Visualizer"), 0);
  // posted() counts from the start of the test: the pick of row 0 leaves 0, row 2 makes it 1 and
  // row 1 makes it 2.
  pickRow(menu.TableView_Format, 2);
  EXPECT_EQ(posted("event_ChangeDeviceFormat_Visualizer"), 1);
  EXPECT_EQ(g.indexOfSelectedVideoFormat_Visualizer, 2);
  EXPECT_EQ(g.mySelectedVideoFormat_Visualizer.get(), formats[2]);
  pickRow(menu.TableView_Format, 1);
  EXPECT_EQ(posted("event_ChangeDeviceFormat_Visualizer"), 2);
}

TEST_F(CameraMenu, AStoredFormatOutsideTheListSelectsNoRow) {
  // The format list is empty here, and -1 matches no row in any case.
  GlobalVar::sharedInstance().indexOfSelectedVideoFormat_Visualizer = -1;
  MenuVResViewController menu;
  EXPECT_EQ(menu.TableView_Format->count(), 0);
  EXPECT_TRUE(menu.TableView_Format->selectedItems().isEmpty());
}

// Brightness and zoom pop-overs

TEST_F(CameraMenu, TheBrightnessSliderSpansTheCamerasSignedRange) {
  useMainCamera("R7M", {});
  // A negative value tells a signed read from an unsigned one: -7 travels as the 16-bit word
  // 0xFFF9, which read unsigned would be 65529.
  firmware().setCurrentValue(kDocumentCameraProcessingUnit, uvc::kPuBrightness, -7);
  useMainCamera("R7M", {});  // a controller that read the changed value
  MenuVBrightnessViewController menu;
  EXPECT_TRUE(menu.Slider_Brightness->isEnabled());
  EXPECT_EQ(menu.Slider_Brightness->minimum(), -64);
  EXPECT_EQ(menu.Slider_Brightness->maximum(), 64);
  EXPECT_EQ(menu.Slider_Brightness->value(), -7);
  EXPECT_EQ(menu.TextField_CurrentValue->text(), "-7");
  EXPECT_TRUE(sentToCamera().empty()) << "opening writes nothing";
}

TEST_F(CameraMenu, EachBrightnessChangeReachesTheCameraAsASignedValue) {
  useMainCamera("R7M", {});
  MenuVBrightnessViewController menu;
  int writes = 0;
  for (int value : {-30, -31, -32}) menu.Slider_Brightness->setValue(value);
  // A write to the brightness control is a class request to an interface, host to device (0x21),
  // with the control's selector in the high byte of wValue. Other requests in the record are left
  // out of the count.
  for (const auto& r : sentToCamera())
    if (r.bmRequestType == 0x21 && r.wValue == (uvc::kPuBrightness << 8)) ++writes;
  EXPECT_EQ(writes, 3) << "quick successive moves are each sent";
  // The device, the label and the controller's bright() must all agree on the last of the three
  // values.
  EXPECT_EQ(firmware().currentValue(kDocumentCameraProcessingUnit, uvc::kPuBrightness), -32);
  EXPECT_EQ(menu.TextField_CurrentValue->text(), "-32");
  EXPECT_EQ(GlobalVar::sharedInstance().uvcSelectedVideo_Visualizer.get()->bright(), -32);
}

TEST_F(CameraMenu, TheZoomSliderFollowsTheZoomControl) {
  useMainCamera("R7M", {.zoom = true});
  MenuVZoomViewController menu;
  EXPECT_EQ(menu.Slider_Zoom->minimum(), 100);
  EXPECT_EQ(menu.Slider_Zoom->maximum(), 1000);
  EXPECT_EQ(menu.TextField_Zoom->text(), "100");
  menu.Slider_Zoom->setValue(450);
  EXPECT_EQ(firmware().currentValue(kDocumentCameraInputTerminal, uvc::kCtZoomAbsolute), 450);
  EXPECT_EQ(menu.TextField_Zoom->text(), "450");
}

TEST_F(CameraMenu, WithoutTheControlTheSliderIsDisabledAndTheLabelEmpty) {
  useMainCamera("R7M", {.zoom = true});
  // Removed after the camera was set up with zoom, so the menus meet a missing controller and not
  // just a missing zoom control.
  GlobalVar::sharedInstance().uvcSelectedVideo_Visualizer = nullptr;
  MenuVZoomViewController zoom;
  MenuVBrightnessViewController brightness;
  EXPECT_FALSE(zoom.Slider_Zoom->isEnabled());
  EXPECT_TRUE(zoom.TextField_Zoom->text().isEmpty());
  EXPECT_FALSE(brightness.Slider_Brightness->isEnabled());
  EXPECT_TRUE(brightness.TextField_CurrentValue->text().isEmpty());
}

TEST_F(CameraMenu, SliderPopoversTellTheHubWhenTheyClose) {
  platform::ObserverSet spy;
  int brightnessClosed = 0, zoomClosed = 0;
  spy.add("event_SetButtonBrightnessStatus_Normal", [&](const platform::Notification&) { ++brightnessClosed; });
  spy.add("event_SetButtonZoomStatus_Normal", [&](const platform::Notification&) { ++zoomClosed; });
  // viewWillDisappear is called directly on a temporary that was never shown, so the count comes
  // from this call alone.
  MenuVBrightnessViewController().viewWillDisappear();
  EXPECT_EQ(brightnessClosed, 1);
  EXPECT_EQ(zoomClosed, 0);
  MenuVZoomViewController().viewWillDisappear();
  EXPECT_EQ(zoomClosed, 1);
}

// Lamp and rotate pop-overs

TEST_F(CameraMenu, TheLampLevelIsSentOnlyToAnR7NCamera) {
  useMainCamera("R7N", {.lamp = true});
  GlobalVar& g = GlobalVar::sharedInstance();
  g.indexOfSelectedLamp_Visualizer = 2;
  MenuVLampViewController menu;
  EXPECT_EQ(menu.arrayLampItems, (std::vector<std::string>{"OFF", "Level 1", "Level 2", "Level 3"}));
  EXPECT_EQ(menu.TableView_Lamp->currentRow(), 2);
  EXPECT_TRUE(sentToCamera().empty()) << "showing the stored level is not a choice";
  // Rows equal levels, with OFF as 0, so row 3 sends 3.
  pickRow(menu.TableView_Lamp, 3);
  EXPECT_EQ(firmware().vendorValue(kVendorLamp), 3);
  EXPECT_EQ(g.indexOfSelectedLamp_Visualizer, 3);

  // These cameras are given a lamp too, so only the class decides. Row 1 is neither sent nor
  // stored: the level stays at the 3 stored by the R7N pick.
  for (const char* euClass : {"R7M", "R3M", "INVALID"}) {
    useMainCamera(euClass, {.lamp = true});
    MenuVLampViewController other;
    pickRow(other.TableView_Lamp, 1);
    EXPECT_TRUE(sentToCamera().empty()) << euClass;
    EXPECT_EQ(g.indexOfSelectedLamp_Visualizer, 3) << euClass;
  }
}

TEST_F(CameraMenu, RotationIsSentToASelfRotatingR7NAndStoredForSoftwareRotation) {
  GlobalVar& g = GlobalVar::sharedInstance();
  useMainCamera("R7N", {.rotate = true});
  {
    // The block ends this menu's life before the next camera replaces the one it was built for.
    MenuVRotateViewController menu;
    EXPECT_EQ(menu.arrayRotateItems.size(), 6u);
    EXPECT_EQ(menu.arrayRotateItems[5], "Mirror");
    pickRow(menu.TableView_Rotate, 3);
    EXPECT_EQ(firmware().vendorValue(kVendorRotate), 3);
    EXPECT_EQ(g.indexOfSelectedRotate_Visualizer, 3);
  }
  for (const char* euClass : {"R7M", "R3M"}) {
    useMainCamera(euClass, {});
    // Reset on each pass, or the 4 stored for R7M would let R3M pass without storing anything.
    g.indexOfSelectedRotate_Visualizer = 0;
    MenuVRotateViewController menu;
    pickRow(menu.TableView_Rotate, 4);
    EXPECT_EQ(g.indexOfSelectedRotate_Visualizer, 4) << euClass;
    EXPECT_TRUE(sentToCamera().empty()) << euClass << " turns its picture in software";
  }
}

TEST_F(CameraMenu, RotationIsIgnoredByCamerasThatCannotTurn) {
  GlobalVar& g = GlobalVar::sharedInstance();
  // R7N appears here without its rotate option, which the previous test gave it: the class alone
  // does not make it turn.
  for (const char* euClass : {"R7N", "INVALID"}) {
    useMainCamera(euClass, {});
    g.indexOfSelectedRotate_Visualizer = 1;
    MenuVRotateViewController menu;
    EXPECT_EQ(menu.TableView_Rotate->currentRow(), 1);
    pickRow(menu.TableView_Rotate, 2);
    EXPECT_EQ(g.indexOfSelectedRotate_Visualizer, 1) << euClass;
    EXPECT_TRUE(sentToCamera().empty()) << euClass;
  }
}

TEST_F(CameraMenu, ListPopoversTellTheHubWhenTheyClose) {
  platform::ObserverSet spy;
  std::vector<std::string> closed;
  // Each observer appends its own name, captured by value because the loop variable changes on
  // every pass.
  for (const char* name : {"event_SetButtonDeviceStatus_Normal", "event_SetButtonResolutionStatus_Normal",
                           "event_SetButtonLampStatus_Normal", "event_SetButtonRotateStatus_Normal"})
    spy.add(name, [&closed, name](const platform::Notification&) { closed.push_back(name); });
  MenuVDevViewController().viewWillDisappear();
  MenuVResViewController().viewWillDisappear();
  MenuVLampViewController().viewWillDisappear();
  MenuVRotateViewController().viewWillDisappear();
  // Comparing whole lists checks order and number too: a pop-over posting twice, or another's
  // notification, would fail.
  EXPECT_EQ(closed, (std::vector<std::string>{"event_SetButtonDeviceStatus_Normal", "event_SetButtonResolutionStatus_Normal",
                                              "event_SetButtonLampStatus_Normal", "event_SetButtonRotateStatus_Normal"}));
}
