/*
 * Binds the shared slider pop-over to the camera controller's brightness calls through a table of
 * member pointers: support test, minimum, maximum, read, write, and the event on which the hub
 * resets its Brightness button.
 */
#include "workspace/cameramenu/MenuVBrightnessViewController.h"

#include "camera/uvc/TQUVCController.h"
#include "platform/foundation/LocalizedStrings.h"

namespace {

const UvcSliderControl kBrightnessControl = {&TQUVCController::brightSupported, &TQUVCController::minBright,
                                          &TQUVCController::maxBright, &TQUVCController::bright,
                                          &TQUVCController::setBright, "event_SetButtonBrightnessStatus_Normal"};

}  // namespace

MenuVBrightnessViewController::MenuVBrightnessViewController(QWidget* parent)
    : UvcSliderViewController(kBrightnessControl, QString::fromStdString(platform::localizedString("Brightness")), parent) {}
