#pragma once
#include <memory>
#include <string>
#include <vector>

class MyVideoFormat;

// Where the About pane puts its device rows (origin y in points, bottom-left based): the rows
// a camera's feature flags switch on stack downwards 30 points apart from y 270.
struct AboutRowsPlacement {
  bool serialNumberShown = false;
  double serialNumberY = 270;
  double resolutionY = 270;
  bool firmwareVersionShown = false;
  double firmwareVersionY = 240;
  // The power-line row is hidden by these rules; otherwise it stays as it is.
  bool hidePowerLineFrequency = false;
};

AboutRowsPlacement aboutRowsPlacement(bool isSupportEU_SerialNum, bool isSupportEU_FWVer,
                                      bool isSupportEU_PowerLineFrequency, const std::string& strEU_Class);

// "W x H" of the largest width and, separately, the largest height of the formats; "0 x 0" for
// none.
std::string maxResolutionText(const std::vector<std::shared_ptr<MyVideoFormat>>& formats);

// "V<short version> (<build>)".
std::string appVersionText(const std::string& shortVersion, const std::string& build);
