/*
 * Builds a plain main window whose localized title is set only when windowDidLoad is called.
 */
#include "app/WindowController.h"

#include "platform/foundation/LocalizedStrings.h"

WindowController::WindowController(QWidget* parent) : QMainWindow(parent) {}

void WindowController::windowDidLoad() {
  setWindowTitle(QString::fromStdString(platform::localizedString("App_Title")));
}
