/*
 * Runs the UVC set-up of the main camera against a simulated USB camera and checks what it leaves
 * in three places: the camera's firmware, the global rotation index and the view's
 * software-rotation flag. One test walks a table of vendor classes and supported features, the
 * other selects a camera id that matches no USB device. The view and GlobalVar are shared, so each
 * run first sets every value it later checks.
 */
#include "camera/capture/CaptureController.h"
#include "camera/capture/CaptureFlowFixture.h"
#include "camera/devices/MyVideo.h"
#include "camera/uvc/SimulatedUsbFixture.h"
#include "state/GlobalVar.h"

namespace {

constexpr std::uint8_t kLampCommand = 0x09;
constexpr std::uint8_t kRotateCommand = 0x1A;

using CameraSetUp = SimulatedUsb;

// The firmware values start at 2 and the index at 3, so an expected 2 or 3 means "left alone" and
// 0 means "reset".
struct Case {
  const char* name;
  const char* euClass;
  bool lamp, rotate;
  int lampAfter, rotationAfter;  // the camera's own values afterwards
  long rotateIndexAfter;         // from 3 before
  bool softwareRotateAfter;      // from false before
};

}  // namespace

TEST_F(CameraSetUp, TheVendorClassDecidesLampRotationAndSoftwareRotation) {
  // In the first row both firmware values go from 2 to 0 and the index from 3 to 0. Without its
  // own rotation the same class keeps rotation 2 and index 3, and the software flag turns on
  // instead. The last row supports both features, yet its class matches none of the others, so
  // nothing changes.
  const Case cases[] = {
      {"R7N turning itself", "R7N", true, true, 0, 0, 0, false},
      {"R7N without its own rotation", "R7N", true, false, 0, 2, 3, true},
      {"R7N without a lamp", "R7N", false, true, 2, 0, 0, false},
      {"R7M", "R7M", true, false, 2, 2, 0, true},
      {"R3M with its own rotation", "R3M", false, true, 2, 2, 0, false},
      {"another class", "INVALID", true, true, 2, 2, 3, false},
  };
  MainViewController& view = sharedMainView();
  GlobalVar& g = GlobalVar::sharedInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera()->firmware().setVendorValue(kLampCommand, 2);
    camera()->firmware().setVendorValue(kRotateCommand, 2);
    auto record = std::make_shared<MyVideo>();
    record->strUniqueID = kCameraUniqueId;
    record->strEU_Class = c.euClass;
    record->isSupportEU_Lamp = c.lamp;
    record->isSupportEU_Rotate = c.rotate;
    g.mySelectedVideo_Visualizer = record;
    g.indexOfSelectedRotate_Visualizer = 3;
    view.capture().isSupportSWRotate_Visualizer = false;
    // Noted before the call to show that each row gets a new controller and does not keep the one
    // from the row before.
    const auto previous = g.uvcSelectedVideo_Visualizer.get();

    view.capture().initialize_UVC_Device_Visualizer();
    EXPECT_TRUE(g.uvcSelectedVideo_Visualizer.get());
    EXPECT_NE(g.uvcSelectedVideo_Visualizer.get(), previous);
    EXPECT_EQ(camera()->firmware().vendorValue(kLampCommand), c.lampAfter);
    EXPECT_EQ(camera()->firmware().vendorValue(kRotateCommand), c.rotationAfter);
    EXPECT_EQ(g.indexOfSelectedRotate_Visualizer, c.rotateIndexAfter);
    EXPECT_EQ(view.capture().isSupportSWRotate_Visualizer, c.softwareRotateAfter);
  }
}

TEST_F(CameraSetUp, ACameraWithoutControlInterfaceStillGetsItsFlags) {
  MainViewController& view = sharedMainView();
  GlobalVar& g = GlobalVar::sharedInstance();
  auto record = std::make_shared<MyVideo>();
  record->strUniqueID = "0x7f0000000000ffff";  // no such USB device
  record->strEU_Class = "R7N";
  record->isSupportEU_Lamp = true;
  record->isSupportEU_Rotate = true;
  g.mySelectedVideo_Visualizer = record;
  g.indexOfSelectedRotate_Visualizer = 3;
  // Starts as true, unlike in the table, so the false expected below has to be written by the
  // set-up even though no controller is found.
  view.capture().isSupportSWRotate_Visualizer = true;

  view.capture().initialize_UVC_Device_Visualizer();
  EXPECT_FALSE(g.uvcSelectedVideo_Visualizer.get());
  EXPECT_EQ(g.indexOfSelectedRotate_Visualizer, 0);
  EXPECT_FALSE(view.capture().isSupportSWRotate_Visualizer);
}
