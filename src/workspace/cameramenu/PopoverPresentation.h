#pragma once
#include <QWidget>

#include "platform/ui/Popover.h"

// Opens a freshly made camera-menu controller in a pop-over beside its anchor. The controller
// set itself up when it was made; it is told that it will appear before it shows and that it
// will disappear when the pop-over closes, once each, as a pop-over's content is told.
template <class Controller>
Controller* presentAsPopover(QWidget* anchor, platform::Popover::Edge edge) {
  auto* controller = new Controller;
  auto* popover = new platform::Popover(controller);
  popover->setWillClose([controller] { controller->viewWillDisappear(); });
  controller->viewWillAppear();
  popover->showRelativeTo(anchor, edge);
  return controller;
}
