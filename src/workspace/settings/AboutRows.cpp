/*
 * Works out the texts and row positions of the About pane from plain values, without touching any
 * widget.
 */
#include "workspace/settings/AboutRows.h"

#include "camera/devices/MyVideoFormat.h"
#include "platform/foundation/StringFormat.h"

AboutRowsPlacement aboutRowsPlacement(bool isSupportEU_SerialNum, bool isSupportEU_FWVer,
                                      bool isSupportEU_PowerLineFrequency, const std::string& strEU_Class) {
  AboutRowsPlacement rows;
  rows.serialNumberShown = isSupportEU_SerialNum;
  // With a serial number the rows stand at 270, 240 and 210; without one, resolution moves up to
  // 270 and firmware to 240.
  rows.resolutionY = isSupportEU_SerialNum ? 240 : 270;
  rows.firmwareVersionShown = isSupportEU_FWVer;
  rows.firmwareVersionY = rows.resolutionY - 30;
  rows.hidePowerLineFrequency = !isSupportEU_PowerLineFrequency || strEU_Class == "R7N";
  return rows;
}

std::string maxResolutionText(const std::vector<std::shared_ptr<MyVideoFormat>>& formats) {
  int width = 0;
  int height = 0;
  // The two maxima may come from different formats: 1920 x 1080 and 1600 x 1200 give "1920 x
  // 1200".
  for (const auto& format : formats) {
    if (!format) continue;
    if (format->width > width) width = format->width;
    if (format->height > height) height = format->height;
  }
  return platform::format("%d x %d", width, height);
}

std::string appVersionText(const std::string& shortVersion, const std::string& build) {
  return platform::format("V%s (%s)", shortVersion.c_str(), build.c_str());
}
