/*
 * Drives the About settings pane through the shared GlobalVar state and reads back its labels,
 * text fields and row positions. A test chooses a camera, with flags saying which optional rows it
 * supports, then calls viewWillAppear, which fills the values and lays the rows out again. The
 * expectations cover the camera present, the camera absent, and a connection type other than 0.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "camera/devices/MyVideo.h"
#include "camera/devices/MyVideoFormat.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"
#include "workspace/settings/AboutSettingViewController.h"

using platform::frameOf;

namespace {

using G = GlobalVar;

std::shared_ptr<MyVideoFormat> format(int width, int height) {
  auto f = std::make_shared<MyVideoFormat>();
  f->width = width;
  f->height = height;
  return f;
}

// Loads a pane once per test against known global state. GlobalVar is a single shared instance
// that outlives the fixture, so what SetUp and setCamera put there has to be taken out again.
class AboutPane : public ::testing::Test {
 protected:
  void SetUp() override {
    G& g = G::sharedInstance();
    g.nConnectionType = 0;
    // Neither format holds both maxima: the largest width is in the first and the largest height
    // in the second. The expected text "1920 x 1440" therefore shows that the two are taken
    // separately.
    g.arrayMySelectedVideoFormats_Visualizer = std::vector<std::shared_ptr<MyVideoFormat>>{format(1920, 1080), format(1280, 1440)};
    pane.viewDidLoad();
  }
  void TearDown() override {
    G& g = G::sharedInstance();
    g.mySelectedVideo_Visualizer = nullptr;
    g.arrayMySelectedVideoFormats_Visualizer = std::vector<std::shared_ptr<MyVideoFormat>>{};
  }

  // Replaces the selected camera in the global state only; the pane shows it after the next
  // viewWillAppear.
  void setCamera(bool serial, bool firmware, bool powerLine = false, const std::string& euClass = "R7M") {
    auto camera = std::make_shared<MyVideo>();
    // The number and " : " in front are not expected in the device name field.
    camera->strLocalizedName_Video = "1 : Tarvel Glintframe 830";
    camera->strModelID_Video_Hex = "0x1d6b0830";
    camera->isSupportEU_SerialNum = serial;
    camera->isSupportEU_FWVer = firmware;
    camera->isSupportEU_PowerLineFrequency = powerLine;
    camera->strEU_Class = euClass;
    G::sharedInstance().mySelectedVideo_Visualizer = camera;
  }

  AboutSettingViewController pane;
};

}  // namespace

TEST_F(AboutPane, ShowsTheApplicationsNameVersionAndCopyright) {
  EXPECT_EQ(pane.Label_AppName->text().toStdString(), "Visualizer");
  EXPECT_TRUE(pane.Label_AppVersion->text().startsWith("V"));
  EXPECT_TRUE(pane.Label_AppVersion->text().endsWith(")"));
  EXPECT_FALSE(pane.Label_AppCopyright->text().isEmpty());
  EXPECT_EQ(pane.Label_DeviceName->text().toStdString(), "Device Name : ");
  EXPECT_EQ(pane.Label_PowerLineFrequency->text().toStdString(), "Power Line Frequency : ");
}

TEST_F(AboutPane, RowsForEachFlagCombination) {
  // The serial row, when shown, sits at y 270 and pushes the resolution row to 240; when hidden,
  // resolution takes 270 itself. The firmware flag does not move the resolution row.
  const struct {
    bool serial, firmware;
    double resolutionY;
  } cases[] = {{false, false, 270}, {true, false, 240}, {false, true, 270}, {true, true, 240}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "serial " << c.serial << " firmware " << c.firmware);
    setCamera(c.serial, c.firmware);
    pane.viewWillAppear();
    EXPECT_EQ(pane.TextField_DeviceName->text().toStdString(), "Tarvel Glintframe 830");
    EXPECT_EQ(pane.TextField_DeviceID->text().toStdString(), "0x1d6b0830");
    EXPECT_EQ(pane.TextField_Resolution->text().toStdString(), "1920 x 1440");
    EXPECT_EQ(pane.Label_SerialNumber->isHidden(), !c.serial);
    EXPECT_EQ(pane.TextField_SerialNumber->isHidden(), !c.serial);
    if (c.serial) {
      EXPECT_EQ(frameOf(pane.Label_SerialNumber).y, 270);
    }
    EXPECT_EQ(frameOf(pane.Label_Resolution).y, c.resolutionY);
    EXPECT_EQ(frameOf(pane.TextField_Resolution).y, c.resolutionY);
    EXPECT_EQ(pane.Label_FirmwareVersion->isHidden(), !c.firmware);
    if (c.firmware) {
      // Firmware follows 30 below the resolution value: 240 without a serial row, 210 with one.
      EXPECT_EQ(frameOf(pane.TextField_FirmwareVersion).y, c.resolutionY - 30);
    }
    // The flags alone supply no values, so even a visible row stays blank here.
    EXPECT_TRUE(pane.TextField_SerialNumber->text().isEmpty());
    EXPECT_TRUE(pane.TextField_FirmwareVersion->text().isEmpty());
  }
}

TEST_F(AboutPane, ThePowerLineRowStaysInPlaceForR7MAndGoesForR7N) {
  // Read before viewWillAppear, so it is the position from loading the pane.
  const double laidOut = frameOf(pane.Label_PowerLineFrequency).y;
  setCamera(false, false, true, "R7M");
  pane.viewWillAppear();
  EXPECT_FALSE(pane.Label_PowerLineFrequency->isHidden());
  EXPECT_EQ(frameOf(pane.Label_PowerLineFrequency).y, laidOut);
  setCamera(false, false, true, "R7N");
  pane.viewWillAppear();
  EXPECT_TRUE(pane.Label_PowerLineFrequency->isHidden());
  EXPECT_TRUE(pane.TextField_PowerLineFrequency->isHidden());
}

TEST_F(AboutPane, WithoutACameraTheValuesAreEmptyAndTheFlaggedRowsHidden) {
  // Drops the formats from SetUp as well, which turns the resolution into "0 x 0" rather than an
  // empty text.
  G::sharedInstance().arrayMySelectedVideoFormats_Visualizer = std::vector<std::shared_ptr<MyVideoFormat>>{};
  pane.viewWillAppear();
  EXPECT_TRUE(pane.TextField_DeviceName->text().isEmpty());
  EXPECT_TRUE(pane.TextField_DeviceID->text().isEmpty());
  EXPECT_EQ(pane.TextField_Resolution->text().toStdString(), "0 x 0");
  EXPECT_TRUE(pane.Label_SerialNumber->isHidden());
  EXPECT_TRUE(pane.Label_FirmwareVersion->isHidden());
  EXPECT_TRUE(pane.Label_PowerLineFrequency->isHidden());
}

TEST_F(AboutPane, AnotherConnectionTypeLeavesTheDeviceValuesEmpty) {
  G::sharedInstance().nConnectionType = 1;
  setCamera(true, true);
  pane.viewWillAppear();
  EXPECT_TRUE(pane.TextField_DeviceName->text().isEmpty());
  EXPECT_TRUE(pane.TextField_Resolution->text().isEmpty());
  // TearDown does not reset the connection type, so it is put back here for code that runs
  // afterwards.
  G::sharedInstance().nConnectionType = 0;
}
