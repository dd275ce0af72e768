// The output list of the right panel.
#include <QTableView>

#include "app/MainViewController.h"
#include "workspace/output/OutputTableModel.h"

void MainViewController::notify_Update_GeneralSetting_Output() { tableModel_Output->reloadData(); }
