#include "platform/ui/OpenDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

namespace platform {

void raiseOpenDialogsAbove(QWidget* window) {
  if (!window || !window->windowHandle()) return;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (!dialog || dialog == window || !dialog->isVisible() || !dialog->windowHandle()) continue;
    dialog->windowHandle()->setTransientParent(window->windowHandle());
    dialog->raise();
    dialog->activateWindow();
  }
}

}  // namespace platform
