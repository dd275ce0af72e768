/*
 * Offers four lamp levels as a list and applies the picked row to the main camera. The row number
 * is the level itself: picking "Level 2" calls chooseLamp(2), which sends 2 and stores it, and the
 * next opening selects row 2 from that stored index.
 */
#include "workspace/cameramenu/MenuVLampViewController.h"

#include <memory>

#include "camera/devices/MyVideo.h"
#include "camera/uvc/TQUVCController.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "state/GlobalVar.h"

void chooseLamp(long n) {
  GlobalVar& g = GlobalVar::sharedInstance();
  platform::systemLog(platform::format("** selected item:%ld, cuttent:%ld", n, long(g.indexOfSelectedLamp_Visualizer)));
  const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_Visualizer;
  // Other camera classes return before the index is touched.
  if (!camera || camera->strEU_Class != "R7N") return;
  if (const std::shared_ptr<TQUVCController> uvc = g.uvcSelectedVideo_Visualizer) uvc->set_R7N_LampControl(int(n));
  g.indexOfSelectedLamp_Visualizer = n;
}

MenuVLampViewController::MenuVLampViewController(QWidget* parent)
    : ChoiceListViewController({"OFF", "Level 1", "Level 2", "Level 3"},
                               [] { return long(GlobalVar::sharedInstance().indexOfSelectedLamp_Visualizer); }, chooseLamp,
                               "event_SetButtonLampStatus_Normal", parent) {}
