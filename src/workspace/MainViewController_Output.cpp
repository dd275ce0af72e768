// The output list of the right panel: the main view forwards to its output browser.
#include "app/MainViewController.h"
#include "workspace/browser/OutputBrowserController.h"

void MainViewController::notify_Update_GeneralSetting_Output() { outputBrowser->notify_Update_GeneralSetting_Output(); }

void MainViewController::update_TableView_Output() { outputBrowser->update_TableView_Output(); }
