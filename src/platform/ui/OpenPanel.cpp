#include "platform/ui/OpenPanel.h"

#include <QFileDialog>
#include <QPointer>

namespace platform {

OpenPanelAnswer runOpenPanel(const OpenPanelOptions& options, QWidget* parent) {
  QFileDialog dialog(parent);
  if (options.canChooseDirectories && !options.canChooseFiles) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
  } else {
    dialog.setFileMode(options.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  dialog.setOption(QFileDialog::ReadOnly, !options.canCreateDirectories);
  OpenPanelAnswer answer;
  if (dialog.exec() != QDialog::Accepted) return answer;
  answer.response = ModalResponseOK;
  for (const QString& file : dialog.selectedFiles()) answer.paths.push_back(file.toStdString());
  if (!options.allowsMultipleSelection && answer.paths.size() > 1) answer.paths.resize(1);
  return answer;
}

OpenPanelRunner userOpenPanel(QWidget* parent) {
  // The parent may go before the runner: a gone parent leaves the dialog without one.
  return [owner = QPointer<QWidget>(parent)](const OpenPanelOptions& options) {
    return runOpenPanel(options, owner.data());
  };
}

}  // namespace platform
