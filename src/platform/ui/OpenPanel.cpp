/*
 * Gets a choice of files or folders from a process-wide responder if one is set, otherwise from a
 * modal Qt file dialog. runOpenPanel copies its options into a temporary panel and runs that, so a
 * set responder answers it too.
 */
#include "platform/ui/OpenPanel.h"

#include <QFileDialog>

namespace platform {

namespace {

OpenPanel::Responder& responder() {
  static OpenPanel::Responder current;
  return current;
}

}  // namespace

void OpenPanel::setResponder(Responder next) { responder() = std::move(next); }

int OpenPanel::runModal(QWidget* parent) {
  // Cleared first, so a cancelled run does not leave the paths of an earlier one.
  paths_.clear();
  if (responder()) {
    paths_ = responder()(*this);
    return paths_.empty() ? kCancel : kOK;
  }
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (canChooseDirectories && !canChooseFiles) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
  } else {
    dialog.setFileMode(allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  // ReadOnly is what keeps the user from creating folders in the dialog, hence the negation.
  dialog.setOption(QFileDialog::ReadOnly, !canCreateDirectories);
  if (!directoryURL.empty()) dialog.setDirectory(QString::fromStdString(directoryURL));
  if (dialog.exec() != QDialog::Accepted) return kCancel;
  for (const QString& file : dialog.selectedFiles()) paths_.push_back(file.toStdString());
  return paths_.empty() ? kCancel : kOK;
}

OpenPanelAnswer runOpenPanel(const OpenPanelOptions& options) {
  OpenPanel panel;
  panel.canChooseFiles = options.canChooseFiles;
  panel.canChooseDirectories = options.canChooseDirectories;
  panel.allowsMultipleSelection = options.allowsMultipleSelection;
  panel.canCreateDirectories = options.canCreateDirectories;
  panel.directoryURL = options.directoryURL;
  OpenPanelAnswer answer;
  answer.response = panel.runModal(options.window);
  if (answer.response != ModalResponseOK) return answer;
  answer.paths = panel.paths();
  // A responder may return several paths whatever the options say; of three, only the first is
  // kept here.
  if (!options.allowsMultipleSelection && answer.paths.size() > 1) answer.paths.resize(1);
  return answer;
}

}  // namespace platform
