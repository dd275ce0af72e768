#include "platform/ui/Alert.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace platform {

int runAlert(const AlertRequest& request, QWidget* parent) {
  QMessageBox box(parent);
  switch (request.alertStyle) {
    case AlertStyle::Critical: box.setIcon(QMessageBox::Critical); break;
    case AlertStyle::Informational: box.setIcon(QMessageBox::Information); break;
    case AlertStyle::Warning: box.setIcon(QMessageBox::Warning); break;
  }
  box.setText(QString::fromStdString(request.messageText));
  box.setInformativeText(QString::fromStdString(request.informativeText));
  std::vector<QAbstractButton*> buttons;
  const std::vector<std::string> titles = request.buttonTitles.empty() ? std::vector<std::string>{"OK"} : request.buttonTitles;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    // Only the role decides the box's order on screen: the first button is the default.
    const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
    buttons.push_back(box.addButton(QString::fromStdString(titles[i]), role));
  }
  box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
  box.setEscapeButton(buttons.back());
  box.exec();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return AlertFirstButtonReturn + static_cast<int>(i);
  return AlertFirstButtonReturn + static_cast<int>(buttons.size()) - 1;
}

AlertRunner userAlert(QWidget* parent) {
  return [owner = QPointer<QWidget>(parent)](const AlertRequest& request) { return runAlert(request, owner.data()); };
}

}  // namespace platform
