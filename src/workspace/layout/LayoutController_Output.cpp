// The output list of the right panel.
#include <QTableView>

#include "workspace/layout/LayoutController.h"
#include "workspace/output/OutputTableModel.h"

void LayoutController::notify_Update_GeneralSetting_Output() { tableModel_Output->reloadData(); }
