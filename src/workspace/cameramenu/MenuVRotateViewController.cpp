/*
 * Offers six orientations as a list and applies the picked row to the main camera. The row is both
 * the stored index and the value sent, so the entries must stay in the order of chooseRotate's
 * numbers: "270°" is 3 and "Mirror" is 5.
 */
#include "workspace/cameramenu/MenuVRotateViewController.h"

#include <memory>

#include "camera/devices/MyVideo.h"
#include "camera/uvc/TQUVCController.h"
#include "state/GlobalVar.h"

void chooseRotate(long n) {
  GlobalVar& g = GlobalVar::sharedInstance();
  const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_Visualizer;
  if (!camera) return;
  if (camera->strEU_Class == "R7N") {
    // Returning here keeps the stored index as it was, so the next opening still selects the
    // earlier row.
    if (!camera->isSupportEU_Rotate) return;
    if (const std::shared_ptr<TQUVCController> uvc = g.uvcSelectedVideo_Visualizer) uvc->set_R7N_Rotate(int(n));
    g.indexOfSelectedRotate_Visualizer = n;
  } else if (camera->strEU_Class == "R7M" || camera->strEU_Class == "R3M") {
    g.indexOfSelectedRotate_Visualizer = n;
  }
}

MenuVRotateViewController::MenuVRotateViewController(QWidget* parent)
    : ChoiceListViewController({"0°", "90°", "180°", "270°", "Flip", "Mirror"},
                               [] { return long(GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer); },
                               chooseRotate, "event_SetButtonRotateStatus_Normal", parent) {}
