/*
 * Checks the settings window's calculations and texts as plain function calls, with no window,
 * settings file or event loop. Several tests run a table of inputs and expected results and name
 * the failing row in the message, with rows placed on both sides of the limits where a format or a
 * layout changes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "camera/devices/MyVideoFormat.h"
#include "workspace/settings/AboutRows.h"
#include "workspace/settings/DeviceListName.h"
#include "workspace/settings/LogSizeText.h"
#include "workspace/settings/SettingsWindowLayout.h"

// Kilobytes are cut, not rounded: 1999 bytes are 1 KB. They run on past one million, so 1000999 is
// still 1000 KB, and 1001000 is the first value shown in megabytes.
TEST(LogSizeText, ShowsBytesBelowOneThousandThenWholeKilobytesThenMegabytesFromOneMillionAndOneThousand) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "Size: 0 Bytes"},           {999, "Size: 999 Bytes"},      {1000, "Size: 1 KB"},
      {1999, "Size: 1 KB"},           {1000999, "Size: 1000 KB"},    {1001000, "Size: 1.0 MB"},
      {2549999, "Size: 2.5 MB"},      {12345678, "Size: 12.3 MB"},
  };
  for (const auto& c : cases) EXPECT_EQ(logSizeText("Size", c.bytes), c.text) << c.bytes << " bytes";
}

TEST(SettingsWindowLayout, CloseStandsTenPointsFromTheRightExceptOnAboutWhereItIsCentred) {
  // 800 - 10 - 100 gives 690 on the tabs looped over here; centring on About gives (800 - 100) / 2
  // = 350.
  for (long tab = SettingsTab_General; tab <= SettingsTab_ExportLog; ++tab)
    EXPECT_EQ(closeButtonOriginX(tab, 800, 100), 690) << "tab " << tab;
  EXPECT_EQ(closeButtonOriginX(SettingsTab_About, 800, 100), 350);
}

TEST(DeviceListName, DropsTheListNumberAndKeepsANameWithoutOne) {
  const struct {
    const char* listName;
    const char* shown;
  } cases[] = {
      {"1 : Tarvel Glintframe 830", "Tarvel Glintframe 830"},
      {"12 : Simulated USB Webcam", "Simulated USB Webcam"},
      {"Webcam without number", "Webcam without number"},
      {"", ""},
      {"2 : Left : Right", "Left"},
      {"3 : ", ""},
  };
  // Only the part between the first and the second separator survives: "2 : Left : Right" shows
  // Left, and "3 : " shows nothing.
  for (const auto& c : cases) EXPECT_EQ(nameWithoutListNumber(c.listName), c.shown) << c.listName;
}

TEST(AboutRows, SerialAndFirmwareRowsStackDownFromTwoHundredSeventyThirtyPointsApart) {
  const struct {
    bool serial, firmware;
    bool serialShown;
    double resolutionY;
    bool firmwareShown;
    double firmwareY;
  } cases[] = {
      {false, false, false, 270, false, 0},
      {true, false, true, 240, false, 0},
      {false, true, false, 270, true, 240},
      {true, true, true, 240, true, 210},
  };
  for (const auto& c : cases) {
    // A row that is not shown takes no space. With both numbers the rows stand at 270, 240 and
    // 210; with the firmware alone the resolution moves up to 270 and the firmware to 240.
    const AboutRowsPlacement rows = aboutRowsPlacement(c.serial, c.firmware, false, "");
    SCOPED_TRACE(::testing::Message() << "serial " << c.serial << " firmware " << c.firmware);
    EXPECT_EQ(rows.serialNumberShown, c.serialShown);
    if (c.serialShown) {
      EXPECT_EQ(rows.serialNumberY, 270);
    }
    EXPECT_EQ(rows.resolutionY, c.resolutionY);
    EXPECT_EQ(rows.firmwareVersionShown, c.firmwareShown);
    if (c.firmwareShown) {
      EXPECT_EQ(rows.firmwareVersionY, c.firmwareY);
    }
  }
}

TEST(AboutRows, ThePowerLineRowGoesWithoutItsFlagOrForClassR7N) {
  EXPECT_TRUE(aboutRowsPlacement(false, false, false, "R7M").hidePowerLineFrequency);
  EXPECT_FALSE(aboutRowsPlacement(false, false, true, "R7M").hidePowerLineFrequency);
  EXPECT_TRUE(aboutRowsPlacement(false, false, true, "R7N").hidePowerLineFrequency);
}

TEST(AboutRows, TheLargestResolutionTakesWidthAndHeightSeparately) {
  auto format = [](int w, int h) {
    auto f = std::make_shared<MyVideoFormat>();
    f->width = w;
    f->height = h;
    return f;
  };
  // The width comes from the first format and the height from the second, though neither offers
  // 1920 x 1440.
  EXPECT_EQ(maxResolutionText({format(1920, 1080), format(1280, 1440)}), "1920 x 1440");
  EXPECT_EQ(maxResolutionText({format(640, 480)}), "640 x 480");
  EXPECT_EQ(maxResolutionText({}), "0 x 0");
}

TEST(AboutRows, TheVersionTextPutsTheBuildInBrackets) { EXPECT_EQ(appVersionText("2.1", "45"), "V2.1 (45)"); }
