/*
 * Runs a modal Qt file dialog in save mode and turns its result into a plain answer value.
 */
#include "platform/ui/SavePanel.h"

#include <QFileDialog>

namespace platform {

SavePanelAnswer runSavePanel(const SavePanelOptions& options) {
  QFileDialog dialog(options.window);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::ReadOnly, !options.canCreateDirectories);
  if (!options.directoryURL.empty()) dialog.setDirectory(QString::fromStdString(options.directoryURL));
  dialog.selectFile(QString::fromStdString(options.nameFieldStringValue));
  SavePanelAnswer answer;
  // The answer still holds its defaults here, so a dismissed dialog yields the Cancel response and
  // an empty path.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
  answer.response = ModalResponseOK;
  answer.path = dialog.selectedFiles().front().toStdString();
  return answer;
}

}  // namespace platform
