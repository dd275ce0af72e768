/*
 * Supplies the shared slider pop-over with the controller's zoom functions and range, plus the
 * title and the event on which the hub sets its Zoom button back to normal.
 */
#include "workspace/cameramenu/MenuVZoomViewController.h"

#include "camera/uvc/TQUVCController.h"
#include "platform/foundation/LocalizedStrings.h"

namespace {

const UvcSliderControl kZoomControl = {&TQUVCController::zoomSupported, &TQUVCController::minZoom,
                                          &TQUVCController::maxZoom, &TQUVCController::zoom,
                                          &TQUVCController::setZoom, "event_SetButtonZoomStatus_Normal"};

}  // namespace

MenuVZoomViewController::MenuVZoomViewController(QWidget* parent)
    : UvcSliderViewController(kZoomControl, QString::fromStdString(platform::localizedString("Zoom")), parent) {}
