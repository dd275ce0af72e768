#include "platform/ui/SavePanel.h"

#include <QFileDialog>
#include <QPointer>

namespace platform {

SavePanelAnswer runSavePanel(const SavePanelOptions& options, QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::ReadOnly, !options.canCreateDirectories);
  dialog.selectFile(QString::fromStdString(options.nameFieldStringValue));
  SavePanelAnswer answer;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
  answer.response = ModalResponseOK;
  answer.path = dialog.selectedFiles().front().toStdString();
  return answer;
}

SavePanelRunner userSavePanel(QWidget* parent) {
  return [owner = QPointer<QWidget>(parent)](const SavePanelOptions& options) {
    return runSavePanel(options, owner.data());
  };
}

}  // namespace platform
